// Start-up services of every program with windows: the headless platform choice, the numeric
// locale and the fatal-error presenter.
#include "platform/application.h"

#include "platform/fatal.h"
#include "platform/messagebox.h"

#include <QString>

#include <clocale>
#include <cstdlib>

namespace platform {

void chooseHeadlessPlatform()
{
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void fixNumericLocale()
{
    // Qt takes the locale from the environment when it starts; text files and lists need '.'.
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

void presentFatal(const char* title, const char* message)
{
    messageBox(QString::fromLocal8Bit(message), QString::fromLocal8Bit(title), mb::Ok | mb::IconExclamation);
}

}  // namespace

void installFatalPresenter()
{
    setFatalPresenter(&presentFatal);
}

}  // namespace platform
