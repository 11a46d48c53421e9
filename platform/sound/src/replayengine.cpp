#include "replayengine.h"

#include <algorithm>
#include <cstring>

namespace platform {

ReplayEngine::~ReplayEngine() { close(); }

bool ReplayEngine::open(const StreamFormat& format, WaveDelivery delivery, std::string& error)
{
    return openQueue(
        format, std::move(delivery), error,
        [this] {
            position_ = 0;
            heard_ = 0;
            paused_ = false;
        },
        [&](ReplayDevice& device) { return device.open(format, *this, error); });
}

bool ReplayEngine::write(WaveBuffer* buffer)
{
    std::lock_guard lock(mutex_);
    if (!open_ || !buffer || (!buffer->data && buffer->bytes > 0) || (buffer->flags & WaveBuffer::Queued))
        return false;
    enqueue(buffer);
    return true;
}

bool ReplayEngine::setPaused(bool paused)
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    paused_ = paused;
    return true;
}

bool ReplayEngine::pause() { return setPaused(true); }
bool ReplayEngine::restart() { return setPaused(false); }

bool ReplayEngine::reset()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return false;
        handBackAll(WaveCompletionKind::ReplayDone);
        paused_ = false;
        position_ = 0;
        heard_ = 0;
    }
    completions_.drain();
    return true;
}

bool ReplayEngine::close()
{
    return closeQueue(
        WaveCompletionKind::ReplayDone,
        [this] { paused_ = true; },  // the device plays silence until it has stopped
        [this] {
            paused_ = false;
            position_ = 0;
            heard_ = 0;
            complete(nullptr, WaveCompletionKind::ReplayClosed, false);  // after every buffer's
        });
}

bool ReplayEngine::isPaused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

std::uint64_t ReplayEngine::position() const
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return 0;
    const std::uint64_t heard = device_ ? device_->heardFrames(position_) : position_;
    heard_ = std::min(std::max(heard_, heard), position_);
    return heard_;
}

std::uint64_t ReplayEngine::queuedFramesPulled() const
{
    std::lock_guard lock(mutex_);
    return position_;
}

std::size_t ReplayEngine::pull(std::uint8_t* out, std::size_t count)
{
    std::size_t played = 0;
    const std::size_t align = std::size_t(format_.blockAlign());
    {
        std::lock_guard lock(mutex_);
        if (open_ && !paused_) {
            while (!queue_.empty()) {
                WaveBuffer* b = queue_.front();
                const std::size_t whole = b->bytes / align * align;  // a trailing part frame is skipped
                const std::size_t n = std::min(count - played, (whole - b->bytesUsed) / align);
                std::memcpy(out + played * align, b->data + b->bytesUsed, n * align);
                b->bytesUsed += std::uint32_t(n * align);
                played += n;
                if (b->bytesUsed < whole)
                    break;  // the request is full
                b->bytesUsed = b->bytes;
                queue_.pop_front();
                complete(b, WaveCompletionKind::ReplayDone, false);
            }
            position_ += played;
        }
    }
    std::memset(out + played * align, format_.bits == 8 ? 0x80 : 0, (count - played) * align);
    completions_.drain();
    return played;
}

}  // namespace platform
