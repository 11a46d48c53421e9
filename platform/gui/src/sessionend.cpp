// The end of a session: SIGTERM and SIGHUP (sent at logout, by a service manager, or when the
// terminal goes away) end the run through the program's exit step, as File > Exit would but without
// questions, so what the program keeps in its profile at exit is kept. The handler only writes a
// byte into a pipe; the user-interface thread reads it in the event loop and ends every loop.
#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t endRequested = 0;
QSocketNotifier* notifier = nullptr;

extern "C" void onSessionEndSignal(int)
{
    endRequested = 1;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);  // a full pipe already wakes the loop
    errno = savedErrno;
}

void drainPipe()
{
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool makePipe()
{
    if (signalPipe[0] >= 0)
        return true;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    return true;
}

// A modal dialog runs its own loop inside the command that opened it, and that command's stack
// usually holds the dialog itself (an About box, a message box, a file or print dialog). When the
// display goes, that loop never returns: the process ends from inside it. Destroying the frame
// would delete such a dialog as the frame's child under the command's feet, so every dialog is
// first let go of its owner (hidden): it is left alone until the process ends a moment later.
void releaseDialogsFromTheirOwners()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget() || (!qobject_cast<QDialog*>(window) && window->windowModality() == Qt::NonModal))
            continue;
        window->setParent(nullptr);  // also hides it
    }
}

}  // namespace

void catchSessionEndSignals()
{
    if (!makePipe())
        return;  // without a pipe the signals keep their default: the program ends at once
    drainPipe();
    endRequested = 0;
    if (!notifier && QCoreApplication::instance()) {
        notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            drainPipe();
            // Ends the main loop and any dialog's loop inside it; a loop started later returns at once.
            QCoreApplication::exit(0);
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { notifier = nullptr; });
    }
    struct sigaction action {};
    action.sa_handler = &onSessionEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while the exit step runs ends the program at once, as before.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

bool sessionEndRequested()
{
    return endRequested != 0;
}

void endRunForLostDisplay()
{
    // The toolkit ends the process right after saying that the display is gone, from inside the
    // event loop, with no way back into it: the exit step runs here or not at all. Only on the
    // user-interface thread, and once (the step may make the toolkit complain again).
    static bool ending = false;
    QCoreApplication* qapp = QCoreApplication::instance();
    Application* app = Application::instance();
    if (ending || !app || !qapp || QThread::currentThread() != qapp->thread())
        return;
    ending = true;
    releaseDialogsFromTheirOwners();
    app->endInstance();
}

}  // namespace platform
