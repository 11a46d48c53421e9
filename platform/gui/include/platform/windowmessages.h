#pragma once
// Timers by id and messages posted to a window, for the program's windows (View and MainFrame
// build these in; other widgets can own a WindowTimers and handle PostedMessage themselves).
//
// Timers: setTimer(id, ms) starts (or restarts) a repeating timer; its ticks arrive on the user-
// interface thread as onTimer(id) until killTimer(id). A one-shot timer is killed by its handler.
//
// Posted messages: postMessage() may be called from any thread. The message arrives later, in the
// order posted per receiver, on the receiver's thread as a PostedMessage event (View and MainFrame
// turn it into onMessage()). If the receiver is gone by then, the message is dropped.

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class PostedMessage : public QEvent {
public:
    PostedMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
    static QEvent::Type eventType();

    unsigned message() const { return message_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }

private:
    unsigned message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};

// Thread-safe; receiver must be a QObject living on the user-interface thread (a window).
void postMessage(QObject* receiver, unsigned message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

// A set of timers by id, calling `tick(id)` on the thread that owns it.
class WindowTimers : public QObject {
public:
    explicit WindowTimers(std::function<void(int id)> tick, QObject* parent = nullptr);
    ~WindowTimers() override;

    void setTimer(int id, int milliseconds);
    void killTimer(int id);
    bool isActive(int id) const;
    // The milliseconds a running timer was set to; -1 when it is not running.
    int period(int id) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void(int)> tick_;
    std::map<int, int> qtTimerById_;
    std::map<int, int> periodById_;
};

}  // namespace platform
