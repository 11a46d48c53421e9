// wavgen: writes WAV fixtures and the bundled demo sound.
//
//   wavgen tone  [--freq 440] [--seconds 1] [--rate 16000] [--amp 0.5] [--channels 1] [--bits 16] OUT.wav
//   wavgen noise [--seconds 1] [--rate 16000] [--amp 0.3] [--seed 1] [--channels 1] [--bits 16] OUT.wav
//   wavgen vowel [--vowel a] [--f0 120] [--f0end F0] [--seconds 1] [--rate 16000] [--bits 16] OUT.wav
//   wavgen pair  [--seconds 4] [--rate 44100] [--seed 1] [--bits 16] OUT.wav
//   wavgen demo  OUT.wav          (the bundled demo: pair, 4 s at 44100 Hz, 16-bit stereo)
// "pair" writes speech on the left channel and the laryngograph on the right.

#include "wavgen/demo.h"
#include "wavgen/synth.h"
#include "wavgen/wavfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: wavgen tone|noise|vowel|pair|demo [--name value ...] OUT.wav\n"
               "  --freq 0..rate/2 Hz  --seconds 0..3600  --rate 1000..192000 Hz  --amp 0..1  --channels 1|2\n"
               "  --bits 8|16  --seed 0..4294967295  --vowel a|e|i|o|u  --f0 10..1000 Hz  --f0end 10..1000 Hz\n",
               stderr);
    return 2;
}

// The option `name` as a finite number in lo..hi (a whole one when `whole`), or `fallback` when it is
// not given; false with a message otherwise ("nan" and "inf" are numbers to strtod, not to us).
bool number(const std::map<std::string, std::string>& opts, const char* name, double fallback, double lo,
            double hi, bool whole, double& value)
{
    auto it = opts.find(name);
    if (it == opts.end()) {
        value = fallback;
        return true;
    }
    char* end = nullptr;
    value = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end != '\0' || !std::isfinite(value)) {
        std::fprintf(stderr, "wavgen: --%s needs a number, not \"%s\"\n", name, it->second.c_str());
        return false;
    }
    if (value < lo || value > hi || (whole && value != std::floor(value))) {
        std::fprintf(stderr, "wavgen: --%s must be %s %g..%g, not \"%s\"\n", name, whole ? "a whole number" : "in",
                     lo, hi, it->second.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string kind = argv[1];
    const std::set<std::string> known = {"freq", "seconds", "rate", "amp", "channels", "bits", "seed", "vowel", "f0", "f0end"};
    std::map<std::string, std::string> opts;
    std::string out;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            if (!known.count(a.substr(2)) || i + 1 >= argc) {
                std::fprintf(stderr, "wavgen: unknown option or missing value: %s\n", a.c_str());
                return usage();
            }
            opts[a.substr(2)] = argv[++i];
        } else if (out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();

    const bool demo = kind == "demo";
    if (demo && !opts.empty()) {
        std::fputs("wavgen: demo takes no options\n", stderr);
        return 2;
    }
    // Every number is checked before anything is made; the frequencies need the rate first.
    double rate, seconds, amp, channels, bits, seed;
    if (!number(opts, "rate", kind == "pair" ? 44100 : 16000, 1000, 192000, true, rate) ||
        !number(opts, "seconds", kind == "pair" ? 4 : 1, 0, 3600, false, seconds) ||
        !number(opts, "amp", kind == "noise" ? 0.3 : 0.5, 0, 1, false, amp) ||
        !number(opts, "channels", 1, 1, 2, true, channels) || !number(opts, "bits", 16, 8, 16, true, bits) ||
        !number(opts, "seed", 1, 0, 4294967295.0, true, seed))
        return 2;
    if (bits != 8 && bits != 16) {
        std::fputs("wavgen: --bits must be 8 or 16\n", stderr);
        return 2;
    }
    double freq, f0, f0end;
    if (!number(opts, "freq", 440, 0, rate / 2, false, freq) || !number(opts, "f0", 120, 10, 1000, false, f0) ||
        !number(opts, "f0end", f0, 10, 1000, false, f0end))
        return 2;
    if (demo) {
        std::string error;
        if (!wavgen::writeDemoWav(out, &error)) {
            std::fprintf(stderr, "wavgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    const int r = int(rate);
    const std::size_t frames = std::size_t(seconds * r);
    std::vector<double> x;
    int ch = int(channels);
    if (kind == "tone") {
        x = wavgen::tone(freq, frames, r, amp);
    } else if (kind == "noise") {
        x = wavgen::whiteNoise(frames, amp, std::uint32_t(seed));
    } else if (kind == "vowel") {
        wavgen::VoiceSource v;
        v.f0 = f0;
        v.f0End = f0end;
        v.amplitude = amp;
        const std::string vowel = opts.count("vowel") ? opts["vowel"] : "a";
        x = wavgen::synthVowel(wavgen::vowelFormants(vowel.empty() ? 'a' : vowel[0]), v, frames, r).speech;
    } else if (kind == "pair") {
        x = wavgen::speechLaryngographPair(seconds, r, std::uint32_t(seed));
        ch = 1;  // already interleaved stereo
    } else {
        return usage();
    }
    if (ch == 2)
        x = wavgen::interleave(x, x);
    const int fileChannels = kind == "pair" ? 2 : ch;

    std::string error;
    const bool ok = bits == 8 ? wavgen::writeWav8(out, r, fileChannels, wavgen::toPcm8(x), &error)
                              : wavgen::writeWav16(out, r, fileChannels, wavgen::toPcm16(x), &error);
    if (!ok) {
        std::fprintf(stderr, "wavgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
