#include "portaudiolib.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <dlfcn.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr auto kTerminateLimit = 3s;

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

std::atomic<bool> gTerminating{false};

PortAudioCalls linkedCalls()
{
    PortAudioCalls c;
    c.initialize = &Pa_Initialize;
    c.terminate = &Pa_Terminate;
    c.errorText = &Pa_GetErrorText;
    c.hostApiIndex = &Pa_HostApiTypeIdToHostApiIndex;
    c.hostApiInfo = &Pa_GetHostApiInfo;
    c.hostApiCount = &Pa_GetHostApiCount;
    c.defaultInputDevice = &Pa_GetDefaultInputDevice;
    c.defaultOutputDevice = &Pa_GetDefaultOutputDevice;
    c.deviceInfo = &Pa_GetDeviceInfo;
    c.isFormatSupported = &Pa_IsFormatSupported;
    c.openStream = &Pa_OpenStream;
    c.streamInfo = &Pa_GetStreamInfo;
    c.setStreamFinishedCallback = &Pa_SetStreamFinishedCallback;
    c.startStream = &Pa_StartStream;
    c.abortStream = &Pa_AbortStream;
    c.closeStream = &Pa_CloseStream;
    c.isStreamActive = &Pa_IsStreamActive;
    return c;
}

template <class F>
bool find(void* library, const char* name, F& into)
{
    into = reinterpret_cast<F>(::dlsym(library, name));
    return into != nullptr;
}

// A private copy of the linked library's file, loaded on its own (its file is gone once loaded).
// Null with `error` when it cannot be made.
void* loadPrivateCopy(std::string& error)
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&Pa_Initialize), &info) || !info.dli_fname) {
        error = "cannot find the PortAudio library's file";
        return nullptr;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/orvane-portaudio-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error = "cannot make a copy of the PortAudio library in " + path;
        return nullptr;
    }
    ::close(fd);
    std::error_code e;
    std::filesystem::copy_file(info.dli_fname, path, std::filesystem::copy_options::overwrite_existing, e);
    void* library = e ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        error = "cannot load a copy of the PortAudio library: " + (e ? e.message() : std::string(::dlerror()));
    ::unlink(path.c_str());
    return library;
}

bool callsOf(void* library, PortAudioCalls& c)
{
    return find(library, "Pa_Initialize", c.initialize) && find(library, "Pa_Terminate", c.terminate) &&
           find(library, "Pa_GetErrorText", c.errorText) &&
           find(library, "Pa_HostApiTypeIdToHostApiIndex", c.hostApiIndex) &&
           find(library, "Pa_GetHostApiInfo", c.hostApiInfo) && find(library, "Pa_GetHostApiCount", c.hostApiCount) &&
           find(library, "Pa_GetDefaultInputDevice", c.defaultInputDevice) &&
           find(library, "Pa_GetDefaultOutputDevice", c.defaultOutputDevice) &&
           find(library, "Pa_GetDeviceInfo", c.deviceInfo) && find(library, "Pa_IsFormatSupported", c.isFormatSupported) &&
           find(library, "Pa_OpenStream", c.openStream) && find(library, "Pa_GetStreamInfo", c.streamInfo) &&
           find(library, "Pa_SetStreamFinishedCallback", c.setStreamFinishedCallback) &&
           find(library, "Pa_StartStream", c.startStream) && find(library, "Pa_AbortStream", c.abortStream) &&
           find(library, "Pa_CloseStream", c.closeStream) && find(library, "Pa_IsStreamActive", c.isStreamActive);
}

std::mutex gMutex;  // guards gCurrent and the making of a generation
std::shared_ptr<PortAudioGeneration> gCurrent;
int gGenerations = 0;

// At exit PortAudio ends its streams and devices, unless a call to it was given up (it would wait
// again), and unless it talks to a JACK server: ending PortAudio's JACK client trips its checks
// when that server has gone meanwhile, with no stream open to tell us; the server drops the
// client of an ended process by itself.
void terminateAtExit()
{
    gTerminating = true;
    std::shared_ptr<PortAudioGeneration> current;
    {
        std::lock_guard lock(gMutex);
        current = gCurrent;
    }
    if (current && current->started == paNoError && !current->usesJack && !current->spent() && !current->abandoned())
        current->call([pa = current->pa] { pa.terminate(); }, kTerminateLimit);
}

}  // namespace

PortAudioGeneration::PortAudioGeneration(int number, const PortAudioCalls& calls)
    : number(number), pa(calls)
{
}

bool PortAudioGeneration::call(const std::function<void()>& call, std::chrono::milliseconds deadline,
                               std::function<void()> cleanUp)
{
    if (thread_.call(call, deadline, std::move(cleanUp)))
        return true;
    abandoned_ = true;
    return false;
}

std::shared_ptr<PortAudioGeneration> portAudioForNewStream(std::chrono::milliseconds initialiseLimit, std::string& error)
{
    std::lock_guard lock(gMutex);
    if (gCurrent && !gCurrent->spent())
        return gCurrent;
    static const bool once = [] {
        snd_lib_error_set_handler(quietAlsa);
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
        setenv("JACK_NO_START_SERVER", "1", 0);  // look for a running server, never start one
        std::atexit(terminateAtExit);
        return true;
    }();
    (void)once;

    PortAudioCalls calls = linkedCalls();
    void* library = nullptr;
    if (gGenerations > 0) {  // the linked library has been used: a fresh copy
        library = loadPrivateCopy(error);
        if (!library || !callsOf(library, calls)) {
            if (library && error.empty())
                error = "a copy of the PortAudio library lacks a function";
            return nullptr;
        }
    }
    auto generation = std::make_shared<PortAudioGeneration>(gGenerations + 1, calls);
    auto result = std::make_shared<std::atomic<PaError>>(paNotInitialized);
    if (!generation->call([result, pa = calls] { *result = pa.initialize(); }, initialiseLimit)) {
        ++gGenerations;  // its copy stays loaded, stuck in a call
        generation->markSpent();
        gCurrent = generation;
        error = "the sound server does not answer";
        return nullptr;
    }
    generation->started = *result;
    if (generation->started != paNoError) {
        error = calls.errorText(generation->started);
        if (library)
            ::dlclose(library);
        return nullptr;
    }
    auto jack = std::make_shared<std::atomic<bool>>(false);
    generation->call([jack, pa = calls] { *jack = pa.hostApiIndex(paJACK) >= 0; }, initialiseLimit);
    generation->usesJack = *jack;
    // A copy made after a lost server is for that server's return: without it, the copy is of no use.
    if (library && !generation->usesJack) {
        generation->call([pa = calls] { pa.terminate(); }, kTerminateLimit);
        if (!generation->abandoned())
            ::dlclose(library);
        error = "the sound server has gone and no other is running";
        return nullptr;
    }
    ++gGenerations;
    gCurrent = generation;
    return generation;
}

bool portAudioTerminating() { return gTerminating; }

}  // namespace platform
