#include "testsupport/programexit.h"

#include "testsupport/events.h"

#include "platform/application.h"
#include "platform/commands.h"
#include "platform/mainframe.h"

namespace testsupport {

int exitProgram(platform::Application& app)
{
    if (platform::MainFrame* frame = app.mainFrame()) {
        frame->routeCommand(platform::cmd::AppExit);
        pump();
        if (frame->isVisible())
            return -1;
    }
    return app.endInstance();
}

}  // namespace testsupport
