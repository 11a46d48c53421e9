#include "simulation.h"

#include <cmath>
#include <algorithm>

#include "sigclass/lti.h"
#include "textformat.h"

namespace tarvix {

namespace {

// The designed system: one section, a chain, or the three-formant cascade.
class DesignedSystem {
public:
    explicit DesignedSystem(sigclass::LTISystem s) : single(std::move(s)), chain(0), kind(Kind::Single) {}
    explicit DesignedSystem(sigclass::LTIChain c) : chain(std::move(c)), kind(Kind::Chain) {}

    double Process(double x) { return kind == Kind::Single ? single.Process(x) : chain.Process(x); }
    sigclass::Complex Response(double f) const
    {
        return kind == Kind::Single ? single.Response(f) : chain.Response(f);
    }
    void Clear()
    {
        if (kind == Kind::Single)
            single.Clear();
        else
            chain.Reset();
    }

private:
    enum class Kind { Single, Chain };
    sigclass::LTISystem single;
    sigclass::LTIChain chain;
    Kind kind;
};

DesignedSystem Design(const SystemSettings& s, double fs, std::string& description)
{
    using namespace sigclass;
    switch (s.systemType) {
    case kSystemResonator:
        description = Format(" thru Resonator(%dHz,%dHz)", s.resonatorFreq, s.resonatorBandwidth);
        return DesignedSystem(Resonator(s.resonatorFreq / fs, s.resonatorBandwidth / fs));
    case kSystemLowPass:
        description = Format(" thru Low-pass at %dHz", s.lowCutoff);
        return DesignedSystem(LowPass(s.lowCutoff / fs, 4));
    case kSystemBandPass:
        description = Format(" thru Band-pass between %d and %dHz", s.lowCutoff, s.highCutoff);
        return DesignedSystem(BandPass(s.lowCutoff / fs, s.highCutoff / fs, 8));
    case kSystemHighPass:
        description = Format(" thru High-pass at %dHz", s.highCutoff);
        return DesignedSystem(HighPass(s.highCutoff / fs, 4));
    case kSystemVocalTract: {
        description = Format(" thru Vowel(%dHz,%dHz,%dHz)", s.formant1, s.formant2, s.formant3);
        LTIChain tract(3);
        tract[0] = Resonator(s.formant1 / fs, 60 / fs);
        tract[1] = Resonator(s.formant2 / fs, 90 / fs);
        tract[2] = Resonator(s.formant3 / fs, 120 / fs);
        return DesignedSystem(std::move(tract));
    }
    default: {  // the user system: y[n] = sum x_k x[n-k] + sum y_k y[n-k]
        description = UserSystemDescription(s.xCoef, s.yCoef);
        LTISystem user(3, 3);
        for (int k = 0; k <= 3; ++k) user.num[k] = s.xCoef[k];
        user.den[0] = 1.0;
        for (int k = 1; k <= 3; ++k) user.den[k] = -s.yCoef[k - 1];
        return DesignedSystem(std::move(user));
    }
    }
}

// Holds a value within the limit. A value that is not a number takes the limit with the sign of
// the value before it, so an unstable system stays at its limit.
class OutputLimiter {
public:
    double operator()(double v)
    {
        if (std::isnan(v)) {
            v = last < 0.0 ? -kOutputLimit : kOutputLimit;
            limited = true;
        } else if (v > kOutputLimit) {
            v = kOutputLimit;
            limited = true;
        } else if (v < -kOutputLimit) {
            v = -kOutputLimit;
            limited = true;
        }
        last = v;
        return v;
    }
    bool limited = false;

private:
    double last = 0.0;
};

}  // namespace

std::string FormatTerm(double a, const std::string& name, bool first)
{
    if (a == 0.0) return {};
    if (a == 1.0) return first ? name : "+" + name;
    if (a == -1.0) return "-" + name;
    return Format(a < 0.0 || first ? "%g*%s" : "+%g*%s", a, name.c_str());
}

std::string UserSystemDescription(const double xCoef[4], const double yCoef[3])
{
    static const char* const names[7] = {"x[n]", "x[n-1]", "x[n-2]", "x[n-3]", "y[n-1]", "y[n-2]", "y[n-3]"};
    const double coefs[7] = {xCoef[0], xCoef[1], xCoef[2], xCoef[3], yCoef[0], yCoef[1], yCoef[2]};
    std::string text = " thru User System(y[n]=";
    bool first = true;
    for (int k = 0; k < 7; ++k) {
        if (coefs[k] == 0.0) continue;
        text += FormatTerm(coefs[k], names[k], first);
        first = false;
    }
    return text + ")";
}

double PeakOf(const sigclass::WaveDouble& wave, int n)
{
    double peak = 0.0;
    for (int i = 1; i <= n; ++i) peak = std::max(peak, std::fabs(wave[i]));
    return peak;
}

std::string PeakPaneText(const char* name, double peak)
{
    const double whole = std::isnan(peak) ? 0.0 : std::trunc(std::clamp(peak, -kLargestPeakShown, kLargestPeakShown));
    return Format("%s Peak=%lld", name, static_cast<long long>(whole));
}

SimulationResult Simulate(const SystemSettings& s, const sigclass::Waveform& x, int n, int sampleRate)
{
    const double fs = sampleRate;
    SimulationResult r;
    r.output = sigclass::Waveform(n, fs);
    r.impulse = sigclass::Waveform(1, fs);
    r.response = sigclass::Spectrum(500, 1000.0 / fs);  // bin spacing fs / 1000 Hz

    if (s.systemType == kSystemAmplifier) {
        const double g = std::pow(10.0, s.gainDb * 0.05);
        for (int i = 0; i < 500; ++i) r.response[i] = sigclass::Complex(g, 0.0);
        for (int i = 1; i <= n; ++i) r.output[i] = g * x[i];
        r.impulse[1] = g;
        for (int j = 0; j < 10; ++j) r.impulse.Push(0.0);
        r.description = Format(" thru Amplifier at %ddB", s.gainDb);
    } else {
        DesignedSystem system = Design(s, fs, r.description);
        OutputLimiter limit;
        for (int i = 0; i < 500; ++i) r.response[i] = system.Response(i * 0.001);
        for (int i = 1; i <= n; ++i) r.output[i] = limit(system.Process(x[i]));
        system.Clear();
        r.impulse[1] = system.Process(1.0);
        double prev = 1.0;
        for (int j = 0; j < 1000; ++j) {
            const double v = limit(system.Process(0.0));
            r.impulse.Push(v);
            if (j > 10 && std::fabs(v) < 0.001 && std::fabs(prev - v) < 0.001) break;
            prev = v;
        }
        r.limited = limit.limited;
    }
    r.inputPeak = PeakOf(x, n);
    r.outputPeak = PeakOf(r.output, n);
    return r;
}

}  // namespace tarvix
