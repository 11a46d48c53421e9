#include "completionqueue.h"

#include <QCoreApplication>

namespace platform {

namespace {
std::atomic<std::uint64_t> gLastSession{0};
}

std::uint64_t WaveSessionCell::bump()
{
    const std::uint64_t next = gLastSession.fetch_add(1, std::memory_order_relaxed) + 1;
    current_.store(next, std::memory_order_release);
    return next;
}

bool WaveCompletion::stale() const { return !cell || cell->current() != session; }

WaveEvent::WaveEvent(WaveCompletion completion) : QEvent(eventType()), completion_(std::move(completion)) {}

QEvent::Type WaveEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void CompletionQueue::setDelivery(WaveDelivery delivery)
{
    std::lock_guard lock(deliverMutex_);
    delivery_ = std::move(delivery);
}

void CompletionQueue::push(WaveCompletion completion)
{
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(std::move(completion));
}

void CompletionQueue::drain()
{
    // A callback that queues a buffer again may make a completion at once (a capture backlog fills
    // it): the delivery already running on this thread hands that over next, after it returns.
    thread_local const CompletionQueue* delivering = nullptr;
    if (delivering == this)
        return;
    std::lock_guard deliver(deliverMutex_);
    delivering = this;
    struct Done {
        ~Done() { delivering = nullptr; }
    } done;
    for (;;) {
        WaveCompletion c;
        {
            std::lock_guard lock(pendingMutex_);
            if (pending_.empty())
                return;
            c = std::move(pending_.front());
            pending_.pop_front();
        }
        if (QObject* receiver = delivery_.receiver.data())
            QCoreApplication::postEvent(receiver, new WaveEvent(std::move(c)));
        else if (delivery_.callback)
            delivery_.callback(c);
    }
}

}  // namespace platform
