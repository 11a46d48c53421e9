#pragma once
// CSplashWnd: the start-up picture shown over the main frame for five seconds, or until the user
// presses a key or a mouse button anywhere in the program (that input is consumed).
//
// Lifecycle (user-interface thread): the application enables or disables it from the command line
// (EnableSplashScreen) before the frame exists; the frame's creation calls ShowSplashScreen. At
// most one exists. Hiding destroys the window and repaints the owner; the object then deletes
// itself and Current() becomes null.

#include "platform/view.h"

#include <QImage>

namespace muffeo {

class CSplashWnd : public platform::View {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 317;
    static constexpr int kShowMilliseconds = 5000;
    static constexpr int kHideTimer = 1;  // the timer that hides the splash after kShowMilliseconds

    static void EnableSplashScreen(bool enable);
    static bool SplashScreenEnabled();
    // Shows the splash owned by `owner` when enabled and none exists.
    static void ShowSplashScreen(QWidget* owner);
    static void HideSplashScreen();
    static CSplashWnd* Current();

    // The splash picture: a dark blue card with the product title, a credit line, the version and
    // date and the web address.
    static QImage MakeBitmap();

    ~CSplashWnd() override;

protected:
    explicit CSplashWnd(QWidget* owner);
    void onPaint(platform::DC& dc) override;
    void onTimer(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    QImage bitmap_;
};

}  // namespace muffeo
