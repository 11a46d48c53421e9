// Untrusted input into the signal classes: complex numbers read from text, 16-bit samples through
// the endpoint detector, and arbitrary doubles converted to samples.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sigclass/complex.h"
#include "sigclass/endpoint.h"
#include "sigclass/waveclasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text: read complex numbers until the stream fails.
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    sigclass::Complex z(0, 0);
    for (int i = 0; i < 64 && text >> z; ++i) {
    }

    // Samples: whole frames through the detector at a small rate (frames of 100 samples).
    sigclass::epinit(1000.0);
    const std::size_t frameBytes = static_cast<std::size_t>(sigclass::epframelength()) * 2;
    std::vector<short> frame(static_cast<std::size_t>(sigclass::epframelength()));
    for (std::size_t at = 0; at + frameBytes <= size; at += frameBytes / 2) {
        std::memcpy(frame.data(), data + at, frameBytes);
        const int code = sigclass::epdetect(frame.data());
        if (code < 1 || code > 7) __builtin_trap();
    }

    // Doubles: any bit pattern converts to a sample without undefined behaviour.
    const std::size_t n = size / sizeof(double);
    sigclass::WaveDouble d(static_cast<int>(n), 8000.0, 0);
    std::memcpy(d.Data(), data, n * sizeof(double));
    const sigclass::WaveShort s = d.ToShort();
    if (s.Length() != d.Length()) __builtin_trap();
    return 0;
}
