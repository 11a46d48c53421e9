#include "testsupport/events.h"

#include <QCoreApplication>

namespace testsupport {

void pump(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace testsupport
