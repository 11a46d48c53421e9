#pragma once
// PortAudio as the process uses it: one generation at a time, each a copy of the library with its
// own state, its own thread for the calls (portaudioworker.h) and its own connection to the sound
// server.
//
// PortAudio binds to one JACK server when it starts and cannot let go of it: once that server has
// gone, stopping a stream of it waits ten minutes in PortAudio, closing one trips its checks, and so
// does ending PortAudio itself. So a generation whose server went away is spent: its streams and
// its state are left as they are, and the next open loads the library again, as a private copy of
// its file, which starts afresh and finds the server running now (one restarted under the same
// name too). The first generation is the library the program was linked with.

#include "portaudioworker.h"

#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The PortAudio functions the backend calls, from one copy of the library.
struct PortAudioCalls {
    decltype(&Pa_Initialize) initialize = nullptr;
    decltype(&Pa_Terminate) terminate = nullptr;
    decltype(&Pa_GetErrorText) errorText = nullptr;
    decltype(&Pa_HostApiTypeIdToHostApiIndex) hostApiIndex = nullptr;
    decltype(&Pa_GetHostApiInfo) hostApiInfo = nullptr;
    decltype(&Pa_GetHostApiCount) hostApiCount = nullptr;
    decltype(&Pa_GetDefaultInputDevice) defaultInputDevice = nullptr;
    decltype(&Pa_GetDefaultOutputDevice) defaultOutputDevice = nullptr;
    decltype(&Pa_GetDeviceInfo) deviceInfo = nullptr;
    decltype(&Pa_IsFormatSupported) isFormatSupported = nullptr;
    decltype(&Pa_OpenStream) openStream = nullptr;
    decltype(&Pa_GetStreamInfo) streamInfo = nullptr;
    decltype(&Pa_SetStreamFinishedCallback) setStreamFinishedCallback = nullptr;
    decltype(&Pa_StartStream) startStream = nullptr;
    decltype(&Pa_AbortStream) abortStream = nullptr;
    decltype(&Pa_CloseStream) closeStream = nullptr;
    decltype(&Pa_IsStreamActive) isStreamActive = nullptr;
};

class PortAudioGeneration {
public:
    PortAudioGeneration(int number, const PortAudioCalls& calls);

    const int number;  // 1 for the linked library, then 2, 3 ... after each server lost
    const PortAudioCalls pa;
    PaError started = paNotInitialized;  // Pa_Initialize's result (paTimedOut: no answer in time)
    bool usesJack = false;               // it found a JACK server when it started

    // Runs `call` on this generation's thread within `deadline` (PortAudioThread::call); a call
    // not answered in time leaves the generation abandoned.
    bool call(const std::function<void()>& call, std::chrono::milliseconds deadline, std::function<void()> cleanUp = {});

    // Its sound server went away: no new stream is opened in it, and PortAudio is left as it is.
    void markSpent() { spent_ = true; }
    bool spent() const { return spent_; }
    // A call to it was given up (the server did not answer): PortAudio is left as it is at exit.
    bool abandoned() const { return abandoned_; }

private:
    PortAudioThread thread_;
    std::atomic<bool> spent_{false};
    std::atomic<bool> abandoned_{false};
};

// The generation for a new stream: the current one, or a fresh one when it is spent (or none has
// started yet), started within `initialiseLimit`. Null with `error` when none can be started.
std::shared_ptr<PortAudioGeneration> portAudioForNewStream(std::chrono::milliseconds initialiseLimit,
                                                           std::string& error);

// True once the process is ending (PortAudio closes what is left itself then).
bool portAudioTerminating();

}  // namespace platform
