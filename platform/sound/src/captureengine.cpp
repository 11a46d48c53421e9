#include "captureengine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

CaptureEngine::~CaptureEngine() { close(); }

bool CaptureEngine::open(const StreamFormat& format, WaveDelivery delivery, std::string& error)
{
    return openQueue(
        format, std::move(delivery), error,
        [this, &format] {
            frames_ = 0;
            running_ = false;
            backlog_.reset(format.rate, format.channels);
            lost_ = 0;
            lostUnsaid_ = 0;
        },
        [&](CaptureDevice& device) { return device.open(format, *this, error); });
}

bool CaptureEngine::addBuffer(WaveBuffer* buffer)
{
    {
        std::lock_guard lock(mutex_);
        if (!open_ || !buffer || !buffer->data || buffer->bytes < std::uint32_t(format_.blockAlign()) ||
            (buffer->flags & WaveBuffer::Queued))
            return false;
        enqueue(buffer);
        fillFromBacklog();
    }
    sayLoss();
    completions_.drain();
    return true;
}

bool CaptureEngine::start()
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    running_ = true;
    return true;
}

bool CaptureEngine::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return false;
        running_ = false;
        backlog_.clear();  // only while no buffer is queued; nothing is wanted after a stop
        // A partly filled buffer comes back with what it holds; empty ones stay queued.
        if (!queue_.empty() && queue_.front()->bytesUsed > 0) {
            WaveBuffer* b = queue_.front();
            queue_.pop_front();
            complete(b, WaveCompletionKind::CaptureData, true);
        }
    }
    completions_.drain();
    return true;
}

bool CaptureEngine::reset()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return false;
        running_ = false;
        backlog_.clear();
        handBackAll(WaveCompletionKind::CaptureData);
    }
    completions_.drain();
    return true;
}

bool CaptureEngine::close()
{
    return closeQueue(WaveCompletionKind::CaptureData, [this] { running_ = false; }, [this] { backlog_.clear(); });
}

void CaptureEngine::deviceFailed(const std::string& why)
{
    failQueue(WaveCompletionKind::CaptureData, why, [this] { running_ = false; }, [this] { backlog_.clear(); });
}

bool CaptureEngine::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

std::uint64_t CaptureEngine::framesCaptured() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::uint64_t CaptureEngine::framesLost() const
{
    std::lock_guard lock(mutex_);
    return lost_;
}

std::size_t CaptureEngine::fillHead(const std::int16_t* frames, std::size_t count)
{
    WaveBuffer* b = queue_.front();
    const std::size_t channels = std::size_t(format_.channels);
    const std::size_t align = std::size_t(format_.blockAlign());
    const std::size_t capacity = b->bytes / align;
    const std::size_t done = b->bytesUsed / align;
    const std::size_t n = std::min(count, capacity - done);
    if (format_.bits == 16) {
        std::memcpy(b->data + b->bytesUsed, frames, n * align);
    } else {
        auto* out = reinterpret_cast<std::uint8_t*>(b->data + b->bytesUsed);
        for (std::size_t i = 0; i < n * channels; ++i)
            out[i] = std::uint8_t((frames[i] >> 8) + 128);
    }
    b->bytesUsed += std::uint32_t(n * align);
    frames_ += n;
    if (done + n == capacity) {
        queue_.pop_front();
        countCaptureCompletion();
        complete(b, WaveCompletionKind::CaptureData, false);
    }
    return n;
}

void CaptureEngine::fillFromBacklog()
{
    while (backlog_.frames() > 0 && !queue_.empty()) {
        const std::int16_t* frames = nullptr;
        const std::size_t n = backlog_.peek(&frames, backlog_.frames());
        backlog_.drop(fillHead(frames, n));
    }
}

void CaptureEngine::sayLoss()
{
    std::uint64_t lost = 0;
    int rate = 0;
    {
        std::lock_guard lock(mutex_);
        if (lostUnsaid_ == 0 || queue_.empty())
            return;  // not said while the stall lasts
        lost = lostUnsaid_;
        lostUnsaid_ = 0;
        rate = format_.rate;
    }
    std::fprintf(stderr, "sound: the program fell behind the input: %llu frames (%.3f s) of sound were lost\n",
                 static_cast<unsigned long long>(lost), double(lost) / rate);
}

void CaptureEngine::capture(const std::int16_t* frames, std::size_t count)
{
    {
        std::lock_guard lock(mutex_);
        if (!open_ || !running_)
            return;
        const std::size_t channels = std::size_t(format_.channels);
        // The backlog holds frames only while no buffer is queued (a queued buffer takes them at
        // once), so these go after them in either case.
        while (count > 0 && !queue_.empty()) {
            const std::size_t n = fillHead(frames, count);
            frames += n * channels;
            count -= n;
        }
        const std::size_t kept = backlog_.push(frames, count);
        lost_ += count - kept;
        lostUnsaid_ += count - kept;
    }
    completions_.drain();
}

}  // namespace platform
