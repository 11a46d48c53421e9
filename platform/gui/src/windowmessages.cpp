/*
 * Carries numbered messages and timers over Qt's event system. postMessage wraps a message in a
 * PostedMessage, whose event type is registered on first use, and queues it for the receiver.
 * WindowTimers maps the program's timer ids to Qt's, so that a tick reaches the callback under the
 * program's own id.
 */
#include "platform/windowmessages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>

namespace platform {

PostedMessage::PostedMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam)
{
}

QEvent::Type PostedMessage::eventType()
{
    // registerEventType hands out a new number per call, so the static keeps one type for the
    // whole program.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postMessage(QObject* receiver, unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // postEvent is thread-safe, keeps the order per receiver, and drops the event with its receiver.
    if (receiver)
        QCoreApplication::postEvent(receiver, new PostedMessage(message, wParam, lParam));
}

WindowTimers::WindowTimers(std::function<void(int)> tick, QObject* parent)
    : QObject(parent), tick_(std::move(tick))
{
}

WindowTimers::~WindowTimers() = default;

void WindowTimers::setTimer(int id, int milliseconds)
{
    // Stops the id's old Qt timer first; once overwritten in the map it could no longer be found
    // and would keep firing.
    killTimer(id);
    const int qtId = startTimer(milliseconds < 0 ? 0 : milliseconds, Qt::PreciseTimer);
    if (qtId != 0) {
        qtTimerById_[id] = qtId;
        periodById_[id] = milliseconds < 0 ? 0 : milliseconds;
    }
}

void WindowTimers::killTimer(int id)
{
    auto it = qtTimerById_.find(id);
    if (it == qtTimerById_.end())
        return;
    QObject::killTimer(it->second);
    qtTimerById_.erase(it);
    periodById_.erase(id);
}

bool WindowTimers::isActive(int id) const
{
    return qtTimerById_.count(id) != 0;
}

int WindowTimers::period(int id) const
{
    const auto it = periodById_.find(id);
    return it == periodById_.end() ? -1 : it->second;
}

void WindowTimers::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : qtTimerById_) {
        if (qtId == event->timerId()) {
            const int programId = id;  // the handler may kill or restart timers
            if (tick_)
                tick_(programId);
            // Return at once: the callback may have erased the entry the loop stands on.
            return;
        }
    }
}

}  // namespace platform
