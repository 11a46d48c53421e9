// One blocking recording from the default input: four rotating quarter-second buffers, delivered
// on the driver's thread, with optional endpoint detection that trims leading silence as it goes
// and stops after the end of an utterance.

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "keypoll.h"
#include "platform/wavein.h"
#include "sigclass/audio.h"
#include "sigclass/endpoint.h"

namespace sigclass {

namespace {

constexpr int kBuffers = 4;
constexpr int kEscapeCode = 1;
constexpr auto kKeyPoll = std::chrono::milliseconds(50);

// Shared by the recording thread and the delivery callback; every field under `lock`.
struct Recording {
    std::mutex lock;
    std::condition_variable changed;
    char* out = nullptr;  // the caller's buffer
    int size = 0;         // its size in bytes
    int stored = 0;
    std::array<bool, kBuffers> queued{};
    bool stop = false;
    bool endpoint = false;
    int frameBytes = 0;  // one analysis frame
    int stepBytes = 0;   // one analysis step
    int analysis = 0;    // bytes analysed so far
    int startmark = 0;
    int endmark = -1;
};

// Runs the detector over the frames that are complete; false when it reports the end.
bool Detect(Recording& r) {
    while (r.analysis + r.frameBytes < r.stored) {
        switch (epdetect(reinterpret_cast<const short*>(r.out + r.analysis))) {
        case kEpBackToSilence:
        case kEpSilence:
            r.startmark = r.analysis;
            break;
        case kEpPossibleEnd:
            r.endmark = r.analysis + 2 * r.frameBytes;
            break;
        case kEpEnd:
            r.stop = true;
            return false;
        case kEpResumed:
            r.endmark = -1;
            break;
        default:
            break;
        }
        r.analysis += r.stepBytes;
    }
    return true;
}

// Discards everything before the start mark.
void DropLeadingSilence(Recording& r) {
    if (r.startmark == 0) return;
    std::memmove(r.out, r.out + r.startmark, static_cast<std::size_t>(r.stored - r.startmark));
    r.stored -= r.startmark;
    r.analysis -= r.startmark;
    if (r.endmark >= 0) r.endmark -= r.startmark;
    r.startmark = 0;
}

void OnData(Recording& r, const platform::WaveCompletion& c) {
    if (c.kind != platform::WaveCompletionKind::CaptureData || c.handedBack || !c.buffer) return;
    std::lock_guard guard(r.lock);
    if (r.stop) return;
    // Only the bytes the device recorded: a buffer may come back partly filled.
    const int take = std::min(static_cast<int>(c.buffer->bytesUsed), r.size - r.stored);
    std::memcpy(r.out + r.stored, c.buffer->data, static_cast<std::size_t>(take));
    r.stored += take;
    if (r.endpoint) {
        if (!Detect(r)) {
            r.changed.notify_all();
            return;
        }
        DropLeadingSilence(r);
    }
    if (r.stored < r.size) r.queued[c.buffer->user] = false;
    else r.stop = true;
    r.changed.notify_all();
}

bool FormatSupported(int rate, int bytespersample, int channels) {
    return rate >= 1000 && rate <= 192000 && (bytespersample == 1 || bytespersample == 2) &&
           (channels == 1 || channels == 2);
}

}  // namespace

int winrecord(void* buffer, int bytes, int rate, int bytespersample, int channels, int endpoint) {
    if (!FormatSupported(rate, bytespersample, channels)) {
        std::fputs("Unsupported waveform format/rate", stderr);
        return -1;
    }
    Recording r;
    r.out = static_cast<char*>(buffer);
    r.size = std::max(bytes, 0);
    r.endpoint = endpoint != 0;
    if (r.endpoint && epstep() <= 0) epinit(rate);  // a detector never set up would never advance
    r.frameBytes = epframelength() * 2;
    r.stepBytes = epstep() * 2;

    platform::WaveIn in;
    const bool opened = in.open(rate, channels, 8 * bytespersample,
                                platform::WaveDelivery::toCallback([&r](const platform::WaveCompletion& c) { OnData(r, c); }));
    if (!opened) {
        std::fputs("Unable to open waveform input device\n", stderr);
        return -1;
    }
    in.reset();

    const int average = rate * bytespersample * channels;
    const int bufferBytes = (average / 16) * 4;  // a quarter second, whole 4-byte units
    std::array<std::vector<char>, kBuffers> blocks;
    std::array<platform::WaveBuffer, kBuffers> headers{};
    for (int i = 0; i < kBuffers; ++i) {
        blocks[i].assign(static_cast<std::size_t>(bufferBytes), 0);
        headers[i].data = blocks[i].data();
        headers[i].bytes = static_cast<std::uint32_t>(bufferBytes);
        headers[i].user = static_cast<std::uintptr_t>(i);
        r.queued[i] = true;
        in.addBuffer(&headers[i]);
    }
    in.start();

    const KeyPollScope keys;
    std::unique_lock hold(r.lock);
    while (!r.stop) {
        hold.unlock();
        const bool escape = polledkey() == kEscapeCode;
        hold.lock();
        if (escape) {
            r.stop = true;
            break;
        }
        for (int i = 0; i < kBuffers; ++i) {
            if (r.queued[i]) continue;
            r.queued[i] = true;
            hold.unlock();
            in.addBuffer(&headers[i]);
            hold.lock();
        }
        r.changed.wait_for(hold, kKeyPoll, [&r] {
            return r.stop || std::find(r.queued.begin(), r.queued.end(), false) != r.queued.end();
        });
    }
    hold.unlock();
    // The reset waits for a delivery in progress, so nothing touches the buffers afterwards.
    in.reset();
    in.close();

    if (r.endpoint && r.endmark > 0) return std::min(r.stored, r.endmark + 2 * r.frameBytes);
    return r.stored;
}

}  // namespace sigclass
