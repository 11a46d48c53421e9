#pragma once
// What a capture device delivers while no buffer is queued: a bounded ring of 16-bit frames,
// kept until the owner queues a buffer again. A program that falls behind by less than the ring
// holds loses nothing; frames that arrive while it is full are counted as lost.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class CaptureBacklog {
public:
    // Seconds of sound the ring holds at the opened rate.
    static constexpr double kSeconds = 1.0;

    // Empties the ring and sizes it for `rate` and `channels`.
    void reset(int rate, int channels)
    {
        channels_ = std::size_t(std::max(channels, 1));
        ring_.assign(std::size_t(std::max(1.0, rate * kSeconds)) * channels_, 0);
        head_ = 0;
        frames_ = 0;
    }
    void clear()
    {
        head_ = 0;
        frames_ = 0;
    }

    std::size_t frames() const { return frames_; }
    std::size_t capacity() const { return ring_.size() / channels_; }

    // Keeps as many of `count` frames as there is room for; returns how many it kept.
    std::size_t push(const std::int16_t* frames, std::size_t count)
    {
        const std::size_t n = std::min(count, capacity() - frames_);
        for (std::size_t i = 0; i < n * channels_; ++i)
            ring_[(head_ + frames_ * channels_ + i) % ring_.size()] = frames[i];
        frames_ += n;
        return n;
    }

    // The oldest frames held, in one contiguous run (at most `max` frames; fewer where the ring
    // wraps). Valid until the next push or drop.
    std::size_t peek(const std::int16_t** frames, std::size_t max) const
    {
        *frames = ring_.data() + head_;
        return std::min({max, frames_, (ring_.size() - head_) / channels_});
    }
    // Forgets the `count` oldest frames (after they were copied out).
    void drop(std::size_t count)
    {
        count = std::min(count, frames_);
        head_ = (head_ + count * channels_) % ring_.size();
        frames_ -= count;
    }

private:
    std::vector<std::int16_t> ring_ = std::vector<std::int16_t>(1);
    std::size_t channels_ = 1;
    std::size_t head_ = 0;    // sample index of the oldest frame
    std::size_t frames_ = 0;  // frames held
};

}  // namespace platform
