// One blocking replay on the default output.

#include <cstdint>
#include <cstdio>

#include "platform/soundbackend.h"
#include "sigclass/audio.h"

namespace sigclass {

int winplay(void* data, int bytes, int rate, int bytespersample, int channels) {
    if (bytespersample != 2 || bytes < 0) {
        std::fputs("Unsupported waveform format/rate", stderr);
        return -1;
    }
    const auto count = static_cast<std::size_t>(bytes / 2);
    switch (platform::playBlocking(static_cast<const std::int16_t*>(data), count, rate, channels)) {
    case platform::BlockingPlayResult::Unsupported:
        std::fputs("Unsupported waveform format/rate", stderr);
        return -1;
    case platform::BlockingPlayResult::OpenFailed:
        std::fputs("Unable to open waveform output device\n", stderr);
        return -1;
    case platform::BlockingPlayResult::WriteFailed:
    case platform::BlockingPlayResult::TimedOut:
        std::fputs("Error on write to wave out device\n", stderr);
        return -1;
    case platform::BlockingPlayResult::Played:
        break;
    }
    return 0;
}

}  // namespace sigclass
