#include "platform/soundbackend.h"
#include "platform/waveout.h"

#include <condition_variable>
#include <mutex>

namespace platform {

BlockingPlayResult playBlocking(const std::int16_t* samples, std::size_t count, int rate, int channels)
{
    if (!WaveOut::formatSupported(rate, channels, 16))
        return BlockingPlayResult::Unsupported;
    std::mutex mutex;
    std::condition_variable played;
    bool done = false;
    WaveOut out;
    const bool opened = out.open(rate, channels, 16, WaveDelivery::toCallback([&](const WaveCompletion& c) {
        if (c.kind != WaveCompletionKind::ReplayDone)
            return;
        std::lock_guard lock(mutex);
        done = true;
        played.notify_all();
    }));
    if (!opened)
        return BlockingPlayResult::OpenFailed;
    WaveBuffer buffer;
    buffer.data = const_cast<char*>(reinterpret_cast<const char*>(samples));  // replay only reads it
    buffer.bytes = std::uint32_t(count * sizeof(std::int16_t));
    if (out.write(&buffer)) {
        std::unique_lock lock(mutex);
        played.wait(lock, [&] { return done; });
    }
    out.close();
    return BlockingPlayResult::Played;
}

}  // namespace platform
