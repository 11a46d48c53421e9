#pragma once
// Pieces shared by muffeo's window tests: a receiver of replay completions, the event-loop pump,
// scoped environment settings and the temporary folder of the test run.

#include "platform/wavebuffer.h"
#include "testsupport/programtests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace muffeo::test {

// Lets every posted event be handled.
inline void pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The test run's private folder (made by the test main).
using testsupport::testDir;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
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
