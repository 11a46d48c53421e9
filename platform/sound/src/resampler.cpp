#include "resampler.h"

#include <soxr.h>

#include <algorithm>

namespace platform {

namespace {

// Output frames asked of the filter per call.
constexpr std::size_t kChunkFrames = 4096;

}  // namespace

void StreamResampler::Deleter::operator()(soxr* s) const { soxr_delete(s); }

StreamResampler::StreamResampler(int inRate, int outRate, int channels)
    : inRate_(inRate), outRate_(outRate), channels_(std::size_t(channels))
{
    if (identity())
        return;
    soxr_error_t e = nullptr;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_.reset(soxr_create(inRate, outRate, unsigned(channels), &e, nullptr, &quality, nullptr));
    if (e || !soxr_) {
        error_ = std::string("cannot convert ") + std::to_string(inRate) + " Hz to " + std::to_string(outRate) +
                 " Hz: " + soxr_strerror(e);
        soxr_.reset();
    }
}

StreamResampler::~StreamResampler() = default;

void StreamResampler::convert(const float* frames, std::size_t count)
{
    if (!soxr_)
        return;
    for (;;) {
        const std::size_t at = output_.size();
        output_.resize(at + kChunkFrames * channels_);
        std::size_t used = 0, made = 0;
        soxr_process(soxr_.get(), frames, count, &used, output_.data() + at, kChunkFrames, &made);
        output_.resize(at + made * channels_);
        if (frames) {
            frames += used * channels_;
            count -= used;
            if (count == 0 && made < kChunkFrames)
                return;
        } else if (made == 0) {
            return;  // flushed
        }
    }
}

void StreamResampler::push(const float* frames, std::size_t count)
{
    if (identity())
        output_.insert(output_.end(), frames, frames + count * channels_);
    else
        convert(frames, count);
}

void StreamResampler::finish()
{
    if (!identity())
        convert(nullptr, 0);
}

std::size_t StreamResampler::available() const { return (output_.size() - head_) / channels_; }

std::size_t StreamResampler::pull(float* out, std::size_t count)
{
    const std::size_t n = std::min(count, available());
    std::copy_n(output_.begin() + std::ptrdiff_t(head_), n * channels_, out);
    head_ += n * channels_;
    if (head_ >= output_.size() / 2) {  // keep the buffer from growing without bound
        output_.erase(output_.begin(), output_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    return n;
}

std::size_t StreamResampler::inputNeededFor(std::size_t count) const
{
    const std::size_t have = available();
    if (count <= have)
        return 0;
    const auto missing = std::uint64_t(count - have);
    if (identity())
        return std::size_t(missing);
    return std::size_t((missing * std::uint64_t(inRate_) + std::uint64_t(outRate_) - 1) / std::uint64_t(outRate_));
}

double StreamResampler::bufferedInput() const
{
    const double inFilter = soxr_ ? soxr_delay(soxr_.get()) : 0.0;  // in output frames
    return (double(available()) + inFilter) * double(inRate_) / double(outRate_);
}

}  // namespace platform
