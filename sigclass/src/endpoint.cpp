#include "sigclass/endpoint.h"

#include <cmath>
#include <cstdint>

namespace sigclass {

namespace {

// A time in seconds as a number of 0.05 s steps.
constexpr int Steps(double seconds) { return static_cast<int>(seconds / 0.05 + 0.5); }

constexpr int kEndQuiet = Steps(0.7);         // 14
constexpr int kShortestSpeech = Steps(0.1);   // 2
constexpr int kOnsetConfirm = Steps(0.05);    // 1
constexpr int kOnsetGap = Steps(0.15);        // 3
constexpr int kFalseStartQuiet = Steps(0.15); // 3
constexpr int kResumeCount = Steps(0.02);     // 0
constexpr int kFewestLoud = Steps(0.06);      // 1
constexpr int kOnsetNoisy = Steps(0.05);      // 1
constexpr int kCrossingLimit = static_cast<int>(600 * 0.1 + 0.5);  // 60 per frame
constexpr double kThresholdFactor = 3.0;
constexpr double kPeakDivisor = 3.0;
constexpr double kExcessFactor = 20.0;
constexpr double kNoiseLimit = 2000.0;
constexpr double kHysteresis = 2.5;
constexpr int kHistory = 6;

struct Settings {
    int framelength = 0;
    int step = 0;
};

struct State {
    int state = 0;
    double rms = 0;
    int crossings = 0;
    int polarity = 1;
    double history[kHistory] = {};
    int historycount = 0;
    double noisemean = 0;
    double level = 0;
    int acceptednoise = 0;
    int noiseacceptable = 0;
    double noiselevel = 0, threshold = 0, endthreshold = 0, excesslimit = 0, excess = 0, peak = 0;
    int framecounter = 0;
    int active = 0;
    int loud = 0;
    int noisy = 0;
    int onsetquiet = 0;
    int resume = 0;
};

Settings settings;
State ep;

void SetNoiseLevel(double level) {
    ep.noiselevel = level;
    ep.threshold = kThresholdFactor * level;
    ep.endthreshold = ep.threshold;
    ep.excesslimit = kExcessFactor * level;
}

int MeasureNoise() {
    ep.level += ep.rms;
    ep.framecounter += 1;
    if (ep.framecounter <= 3) {
        if (ep.framecounter == 1) epnoisestart();
        else epnoiseupdate();
        if (ep.noisemean < kNoiseLimit) {
            ep.noiseacceptable = 1;
            ep.level += ep.rms;
            ep.acceptednoise += 1;
        }
        return kEpSilence;
    }
    if (ep.acceptednoise == 0) return kEpTooNoisy;
    SetNoiseLevel(ep.level / ep.acceptednoise);
    ep.state = 1;
    return kEpSilence;
}

// An active frame in silence or onset: the excess and the noisy and loud counts.
void CountOnsetFrame() {
    ep.excess += ep.rms - ep.noiselevel;
    if (ep.crossings > kCrossingLimit) ep.noisy += 1;
    if (ep.rms > ep.threshold) ep.loud += 1;
}

int Silence(bool active) {
    ep.level = (3.0 * ep.level + ep.rms) / 4.0;
    if (active) {
        CountOnsetFrame();
        ep.active += 1;
        if (ep.active > kOnsetConfirm) {
            ep.framecounter = 0;
            ep.state = 2;
        }
        return kEpCarryOn;
    }
    ep.excess = 0;
    if (ep.level < ep.noiselevel) SetNoiseLevel(ep.level);
    if (ep.active <= 0) {
        ep.noisy = 0;
        return kEpSilence;
    }
    ep.onsetquiet += 1;
    if (ep.onsetquiet > kFalseStartQuiet || ep.noisy == ep.active) {
        SetNoiseLevel(ep.level);
        ep.active = ep.noisy = ep.onsetquiet = ep.loud = 0;
        return kEpBackToSilence;
    }
    return kEpCarryOn;
}

int Onset(bool active) {
    if (active) {
        CountOnsetFrame();
        ep.active += ep.framecounter + 1;
        ep.framecounter = 0;
        if (ep.excess > ep.excesslimit || ep.noisy > kOnsetNoisy) ep.state = 3;
        return kEpCarryOn;
    }
    ep.framecounter += 1;
    if (ep.framecounter <= kOnsetGap) return kEpCarryOn;
    ep.loud = ep.noisy = ep.active = 0;
    ep.excess = 0;
    ep.state = 1;
    ep.level = (3.0 * ep.level + ep.rms) / 4.0;
    if (kThresholdFactor * ep.noiselevel > ep.level) SetNoiseLevel(ep.level);
    return kEpBackToSilence;
}

int Speech(bool active) {
    if (active) {
        if (ep.rms > ep.endthreshold) ep.loud += 1;
        ep.active += 1;
        ep.framecounter = 0;
        return kEpCarryOn;
    }
    ep.framecounter += 1;
    ep.state = 4;
    return kEpPossibleEnd;
}

int PossibleEnd(bool active) {
    if (active) {
        if (ep.rms > ep.endthreshold) ep.loud += 1;
        ep.resume += 1;
        if (ep.resume > kResumeCount) {
            ep.active += ep.framecounter + 1;
            ep.resume = 0;
            ep.framecounter = 0;
            ep.state = 3;
            return kEpResumed;
        }
        return kEpCarryOn;
    }
    ep.framecounter += 1;
    if (ep.framecounter > kEndQuiet) {
        if (ep.active > kShortestSpeech && ep.loud > kFewestLoud) return kEpEnd;
        ep.loud = ep.active = ep.framecounter = 0;
        ep.state = 1;
        return kEpBackToSilence;
    }
    if (ep.rms == 0.0) return kEpEnd;
    ep.resume = 0;
    return kEpCarryOn;
}

}  // namespace

void epinit(double rate) {
    settings.framelength = static_cast<int>(0.1 * rate + 0.5);
    settings.step = static_cast<int>(0.05 * rate + 0.5);
    ep = State{};
}

int epframelength() { return settings.framelength; }
int epstep() { return settings.step; }

void epframe(const short* frame) {
    const int n = settings.framelength;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += static_cast<std::int32_t>(frame[i]) * frame[i];
    ep.rms = n > 0 ? std::sqrt(sum / n) : 0.0;
    const double band = kHysteresis * ep.noisemean;
    ep.crossings = 0;
    for (int i = 0; i < n; ++i) {
        if (ep.polarity == 1 && frame[i] > band) {
            ep.crossings += 1;
            ep.polarity = 0;
        } else if (ep.polarity == 0 && frame[i] < -band) {
            ep.crossings += 1;
            ep.polarity = 1;
        }
    }
    ep.history[0] = ep.rms;
    if (ep.historycount == 0) ep.noisemean = ep.rms;
}

void epnoisestart() {
    ep.history[1] = ep.history[0];
    ep.noisemean = ep.history[0];
    ep.historycount = 2;
}

void epnoiseupdate() {
    const int n = ep.historycount;
    double sum = 0.0;
    for (int i = n - 1; i >= 1; --i) {
        sum += ep.history[i];
        ep.history[i] = ep.history[i - 1];
    }
    ep.noisemean = (sum + ep.history[0]) / n;
    if (n < kHistory) ep.historycount = n + 1;
}

int epdetect(const short* frame) {
    epframe(frame);
    if (ep.rms > ep.peak) {
        ep.peak = ep.rms;
        if (ep.peak / kPeakDivisor > ep.endthreshold) ep.endthreshold = ep.peak / kPeakDivisor;
    }
    const double level = ep.state >= 3 ? ep.endthreshold : ep.threshold;
    const bool active = ep.rms > level || ep.crossings > kCrossingLimit;
    switch (ep.state) {
    case 0: return MeasureNoise();
    case 1: return Silence(active);
    case 2: return Onset(active);
    case 3: return Speech(active);
    default: return PossibleEnd(active);
    }
}

EndpointView epview() {
    return {ep.state, ep.rms, ep.crossings, ep.noisemean, ep.noiselevel, ep.threshold, ep.endthreshold};
}

}  // namespace sigclass

