#pragma once
// Pieces shared by muffeo's window tests: a receiver of replay completions, the event-loop pump,
// scoped environment settings and the temporary folder of the test run.

#include "platform/wavebuffer.h"
#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/programtests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <string>
#include <utility>
#include <vector>

namespace muffeo::test {

// Lets every posted event be handled.
using testsupport::pump;

// The test run's private folder (made by the test main).
using testsupport::testDir;

// Sets an environment variable for the life of the object (the suite's guard, for one name).
struct ScopedEnv : testsupport::EnvGuard {
    ScopedEnv(const char* name, const std::string& value) { set(name, value); }
};

// Records the completions posted to it.
class CompletionLog : public QObject {
public:
    std::vector<platform::WaveCompletion> completions;

    int count(platform::WaveCompletionKind kind) const
    {
        int n = 0;
        for (const auto& c : completions)
            n += c.kind == kind;
        return n;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != platform::WaveEvent::eventType())
            return QObject::event(e);
        completions.push_back(static_cast<platform::WaveEvent*>(e)->completion());
        return true;
    }
};

}  // namespace muffeo::test
