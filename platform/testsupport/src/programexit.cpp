#include "testsupport/programexit.h"

#include "testsupport/events.h"

#include "platform/application.h"
#include "platform/commands.h"
#include "platform/mainframe.h"

namespace testsupport {

int exitProgram(platform::Application& app, ExitBy how)
{
    if (platform::MainFrame* frame = app.mainFrame()) {
        if (how == ExitBy::FileExit)
            frame->routeCommand(platform::cmd::AppExit);
        else
            frame->close();
        pump();
        if (frame->isVisible())
            return -1;
    }
    return app.endInstance();
}

}  // namespace testsupport
