// muffeo_sources: synthesises muffeo's three source recordings into a folder:
//   sprache.wav  a short utterance, 44100 Hz 16-bit stereo (speech left, larynx right)
//   music.wav    a little tune of harmonic notes over a bass, 44100 Hz 16-bit mono
//   noise.wav    a low-passed hiss like distant traffic, 44100 Hz 16-bit mono
// usage: muffeo_sources FOLDER

#include "wavgen/synth.h"
#include "wavgen/wavfile.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<double> tune(double seconds)
{
    // A rising and falling phrase in A major, each note with a few harmonics and a soft decay.
    const double notes[] = {440.0, 554.37, 659.25, 880.0, 659.25, 554.37, 493.88, 440.0};
    const double noteSeconds = 0.5;
    const std::size_t frames = std::size_t(seconds * kRate);
    std::vector<double> x(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const int n = int(t / noteSeconds) % 8;
        const double local = std::fmod(t, noteSeconds);
        const double envelope = std::min(1.0, local * 50.0) * std::exp(-3.0 * local);
        double v = 0.0;
        for (int h = 1; h <= 4; ++h)
            v += std::sin(2.0 * kPi * notes[n] * h * t) / (h * h);
        v = 0.5 * envelope * v + 0.2 * std::sin(2.0 * kPi * 110.0 * t);
        x[i] = 0.5 * v;
    }
    return x;
}

std::vector<double> hiss(double seconds)
{
    std::vector<double> x = wavgen::whiteNoise(std::size_t(seconds * kRate), 0.8, 7);
    double y = 0.0;
    for (double& v : x) {
        y += 0.1 * (v - y);
        v = 3.0 * y;
    }
    return x;
}

bool write(const std::string& path, int channels, const std::vector<double>& x)
{
    std::string error;
    if (!wavgen::writeWav16(path, kRate, channels, wavgen::toPcm16(x), &error)) {
        std::fprintf(stderr, "muffeo_sources: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: muffeo_sources FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder + "/sprache.wav", 2, wavgen::speechLaryngographPair(4.0, kRate, 3)) &&
                    write(folder + "/music.wav", 1, tune(4.0)) && write(folder + "/noise.wav", 1, hiss(4.0));
    return ok ? 0 : 1;
}
