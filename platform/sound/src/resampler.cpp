#include "resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {

LinearResampler::LinearResampler(int inRate, int outRate, int channels)
    : inRate_(inRate), outRate_(outRate), channels_(channels)
{
}

void LinearResampler::push(const float* frames, std::size_t count)
{
    input_.insert(input_.end(), frames, frames + count * std::size_t(channels_));
}

double LinearResampler::bufferedInput() const
{
    return std::max(0.0, double(input_.size() / std::size_t(channels_)) - position_);
}

std::size_t LinearResampler::available() const
{
    const std::size_t frames = input_.size() / std::size_t(channels_);
    if (identity())
        return frames;
    if (frames < 2)
        return 0;
    // Output k lies at position_ + k * step and needs input frames floor(p) and floor(p) + 1.
    const double step = double(inRate_) / outRate_;
    std::size_t n = std::size_t(std::max(0.0, std::ceil((double(frames - 1) - position_) / step)));
    while (n > 0 && std::size_t(position_ + double(n - 1) * step) + 1 >= frames)
        --n;  // rounding at the edge
    return n;
}

std::size_t LinearResampler::inputNeededFor(std::size_t count) const
{
    const std::size_t frames = input_.size() / std::size_t(channels_);
    if (identity())
        return count > frames ? count - frames : 0;
    if (count == 0)
        return 0;
    const double step = double(inRate_) / outRate_;
    const std::size_t needed = std::size_t(position_ + double(count - 1) * step) + 2;
    return needed > frames ? needed - frames : 0;
}

std::size_t LinearResampler::pull(float* out, std::size_t count)
{
    const std::size_t n = std::min(count, available());
    const std::size_t ch = std::size_t(channels_);
    if (identity()) {
        std::copy_n(input_.begin(), n * ch, out);
        input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(n * ch));
        return n;
    }
    const double step = double(inRate_) / outRate_;
    for (std::size_t k = 0; k < n; ++k) {
        const double p = position_ + double(k) * step;  // the same formula as available()
        const std::size_t i = std::size_t(p);
        const float frac = float(p - double(i));
        for (std::size_t c = 0; c < ch; ++c) {
            const float a = input_[i * ch + c], b = input_[(i + 1) * ch + c];
            out[k * ch + c] = a + (b - a) * frac;
        }
    }
    position_ += double(n) * step;
    const std::size_t drop = std::min(std::size_t(position_), input_.size() / ch);  // frames no longer needed
    input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(drop * ch));
    position_ -= double(drop);
    return n;
}

std::vector<short> resampleLinear(const std::vector<short>& in, int channels, int inRate, int outRate)
{
    if (inRate == outRate)
        return in;
    LinearResampler r(inRate, outRate, channels);
    std::vector<float> f(in.begin(), in.end());
    r.push(f.data(), f.size() / std::size_t(channels));
    std::vector<float> o(r.available() * std::size_t(channels));
    r.pull(o.data(), o.size() / std::size_t(channels));
    std::vector<short> out(o.size());
    for (std::size_t i = 0; i < o.size(); ++i)
        out[i] = short(std::lround(std::clamp(o[i], -32768.0f, 32767.0f)));
    return out;
}

}  // namespace platform
