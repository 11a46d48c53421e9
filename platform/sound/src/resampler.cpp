#include "resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <numeric>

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

std::vector<std::int16_t> resampleLoop(const std::vector<std::int16_t>& in, int channels, int inRate, int outRate)
{
    if (inRate == outRate || in.empty())
        return in;
    const auto ch = std::size_t(channels);
    const std::size_t frames = in.size() / ch;
    // The context on either side: at least half a second, and a whole number of steps of
    // inRate / gcd input frames, so that the loop's start falls on an output frame.
    const auto step = std::size_t(inRate / std::gcd(inRate, outRate));
    const std::size_t context = (std::size_t(inRate) / 2 + step - 1) / step * step;
    std::vector<float> extended((frames + 2 * context) * ch);
    for (std::size_t f = 0; f < frames + 2 * context; ++f) {
        const std::size_t source = (f + frames - context % frames) % frames;
        for (std::size_t c = 0; c < ch; ++c)
            extended[f * ch + c] = float(in[source * ch + c]);
    }
    StreamResampler resampler(inRate, outRate, channels);
    resampler.push(extended.data(), frames + 2 * context);
    resampler.finish();
    std::vector<float> converted(resampler.available() * ch);
    resampler.pull(converted.data(), resampler.available());

    const auto first = std::size_t(std::uint64_t(context) * std::uint64_t(outRate) / std::uint64_t(inRate));
    const auto count = std::max<std::size_t>(1, std::size_t(std::llround(double(frames) * outRate / inRate)));
    std::vector<std::int16_t> out(count * ch);
    for (std::size_t i = 0; i < out.size() && first * ch + i < converted.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(converted[first * ch + i], -32768.0f, 32767.0f)));
    return out;
}

}  // namespace platform
