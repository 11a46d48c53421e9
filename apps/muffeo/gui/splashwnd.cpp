/*
 * Shows at most one splash window, tracked in currentSplash, once it has been enabled. A timer or
 * the first key or button press, seen through an application-wide event filter, leads to
 * HideSplashScreen, which takes the window down and has it deleted later.
 */
#include "splashwnd.h"

#include "ids.h"

#include "platform/bitmap.h"
#include "platform/dc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

namespace muffeo {

namespace {

// Off at first, so EnableSplashScreen(true) must come before ShowSplashScreen for a splash to
// appear.
bool splashEnabled = false;
CSplashWnd* currentSplash = nullptr;

// Input that hides the splash: a key going down, or the left, right or middle button going down.
bool hidesSplash(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        const auto button = static_cast<const QMouseEvent*>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
        return false;
    }
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { splashEnabled = enable; }

bool CSplashWnd::SplashScreenEnabled() { return splashEnabled; }

CSplashWnd* CSplashWnd::Current() { return currentSplash; }

void CSplashWnd::ShowSplashScreen(QWidget* owner)
{
    if (!splashEnabled || currentSplash)
        return;
    // The pointer is set only after the constructor returns, so input filtered while the window is
    // first shown does not hide it.
    currentSplash = new CSplashWnd(owner);
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = currentSplash;
    if (!splash)
        return;
    // Cleared first, so that a nested call returns at once and the destructor does not remove the
    // filter again.
    currentSplash = nullptr;
    qApp->removeEventFilter(splash);
    splash->killTimer(kHideTimer);
    splash->hide();
    if (splash->owner_)
        splash->owner_->repaint();
    // The call may come from the splash's own onTimer or eventFilter, so the object must outlive
    // this function.
    splash->deleteLater();
}

CSplashWnd::CSplashWnd(QWidget* owner) : View(owner), owner_(owner), bitmap_(MakeBitmap())
{
    // These flags make it a window of its own although it has a parent.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - kWidth / 2, area.center().y() - kHeight / 2);
    }
    // Installed on the application, the filter sees input meant for other windows as well.
    qApp->installEventFilter(this);
    setTimer(kHideTimer, kShowMilliseconds);
    show();
    updateWindow();
}

CSplashWnd::~CSplashWnd()
{
    // True when the splash is destroyed while still up, for instance together with its owner; no
    // pointer to it may remain.
    if (currentSplash == this) {
        currentSplash = nullptr;
        qApp->removeEventFilter(this);
    }
}

QImage CSplashWnd::MakeBitmap()
{
    // The image is drawn once, during construction; onPaint only copies it.
    QImage image = platform::makeBitmap(kWidth, kHeight, platform::rgb(12, 24, 96));
    platform::DC dc(image);
    dc.setBkMode(platform::BkMode::Transparent);
    dc.setTextAlign(platform::TextAlign::Center | platform::TextAlign::Top);
    dc.setTextColor(platform::rgb(255, 255, 255));
    dc.selectFont(platform::pointFont("Arial", 40, 700));
    dc.textOut(kWidth / 2, 60, kCaption);
    dc.setTextColor(platform::rgb(200, 210, 255));
    dc.selectFont(platform::pointFont("Arial", 14));
    dc.textOut(kWidth / 2, 145, "Hearing-loss simulation for teaching");
    dc.selectFont(platform::pointFont("Arial", 11));
    dc.textOut(kWidth / 2, 200, "Version 1.0   December 2026");
    dc.textOut(kWidth / 2, 260, kHomePage);
    return image;
}

void CSplashWnd::onPaint(platform::DC& dc) { dc.drawImage(0, 0, bitmap_); }

void CSplashWnd::onTimer(int id)
{
    if (id == kHideTimer)
        HideSplashScreen();
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (currentSplash == this && hidesSplash(event)) {
        HideSplashScreen();
        // The event is swallowed, so the click that hides the splash does not also switch a source
        // or move a slider.
        return true;
    }
    return View::eventFilter(watched, event);
}

}  // namespace muffeo
