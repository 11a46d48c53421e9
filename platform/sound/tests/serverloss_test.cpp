// PortAudio streams whose JACK server goes away (killed, terminated) or stops running its cycles
// (stopped) in the middle of replay and of capture: the failure reaches the program as a
// DeviceFailed completion after every buffer has come back, and close and a later open return.
//
// PortAudio binds to one server for the life of a process, so each case runs in a child process
// of this test program (the same test, told by SOUND_LOSS_CHILD) with a private server of its
// own; the parent waits for the child within a bound and kills it when the bound passes.
#include "platform/wavein.h"
#include "platform/waveout.h"
#include "jacklistener.h"
#include "soundtestsupport.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <pa_jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace platform;
using namespace soundtest;

namespace {

constexpr const char* kChildVariable = "SOUND_LOSS_CHILD";

// Waits for a process within `limit`; false (the process still running) when it has not ended.
bool reap(pid_t pid, std::chrono::seconds limit, int* status = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int st = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &st, WNOHANG);
        if (r == pid || r < 0) {
            if (status)
                *status = st;
            return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Starts a program; with `group`, in a process group of its own (its children with it).
pid_t spawn(const std::vector<std::string>& args, const char* output, bool group = false)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {  // standard output and error to this file
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int e = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return e == 0 ? pid : -1;
}

// A JACK server of the child's own on the dummy driver, the one its JACK clients use; gone at the
// end of the test whatever happened to it. Its name is the test's: JACK keeps a few server entries
// per user, and one left by a killed server is taken back only by a server of the same name, which
// this one does at its end (and the next run would).
class PrivateServer {
public:
    explicit PrivateServer(const std::string& name) : name_("sound-loss-" + name)
    {
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        jack_set_error_function([](const char*) {});  // "cannot connect" while the server starts
        running_ = start();
        if (!running_)  // say why
            std::system(("cat " + log_ + " >&2").c_str());
    }
    ~PrivateServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGTERM);
            if (!reap(pid_, std::chrono::seconds(10))) {
                ::kill(pid_, SIGKILL);
                reap(pid_, std::chrono::seconds(10));
                killed_ = true;
            }
        }
        if (killed_) {  // takes its entry back, and gives it up on a clean stop
            start();
            if (pid_ > 0) {
                ::kill(pid_, SIGTERM);
                reap(pid_, std::chrono::seconds(10));
            }
        }
    }
    bool running() const { return running_; }
    // Starts it again under the same name after it was killed or terminated.
    bool restart()
    {
        running_ = start();
        return running_;
    }
    void signal(int sig)
    {
        ::kill(pid_, sig);
        if (sig == SIGKILL || sig == SIGTERM) {
            reap(pid_, std::chrono::seconds(10));
            pid_ = -1;
            killed_ = killed_ || sig == SIGKILL;
        }
    }

private:
    bool start()
    {
        pid_ = spawn({"jackd", "-n", name_, "--no-realtime", "-d", "dummy", "-r", "44100", "-p", "1024"},
                     log_.c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && !jackServerRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return pid_ > 0 && jackServerRunning();
    }

    std::string name_;
    std::string log_ = tempPath("jackd.log");
    pid_t pid_ = -1;
    bool running_ = false;
    bool killed_ = false;
};

bool isChild() { return std::getenv(kChildVariable) != nullptr; }

// The parent's part: runs this test again in a child process and expects it to pass in time.
void runInChild()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv(kChildVariable, "1", 1);
    const pid_t child = spawn({self, filter}, nullptr, true);
    unsetenv(kChildVariable);
    ASSERT_GT(child, 0) << "cannot start the child";
    int status = 0;
    if (!reap(child, std::chrono::seconds(100), &status)) {
        ::kill(-child, SIGKILL);  // and its server
        reap(child, std::chrono::seconds(10));
        FAIL() << "the child did not end: a call waited on the sound server without a bound";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's test failed (its output is above)";
}

// In the child: a private server, and PortAudio's JACK client named after the case (its leftovers
// after a killed server are then overwritten by the next run, not piled up).
#define START_PRIVATE_SERVER(server, name)                                                           \
    PrivateServer server(name);                                                                      \
    if (!server.running()) {                                                                         \
        if (std::getenv("CI"))                                                                       \
            FAIL() << "cannot start a private JACK server (jackd with the dummy driver)";          \
        GTEST_SKIP() << "cannot start a private JACK server (is jackd installed?)";                  \
    }                                                                                                \
    const std::string paClient = std::string("sound_loss_") + name; /* the same in every run */   \
    PaJack_SetClientName(paClient.c_str());                                                          \
    EnvGuard backend{{"SUITE_SOUND", "portaudio"}}

// Replay that goes on until the device stops: four buffers of a tenth of a second, each written
// again as soon as it has been played.
struct EndlessReplay {
    static constexpr int kRate = 44100;
    BufferSet set{4, std::uint32_t(kRate / 10 * 4)};
    Recorder rec;
    WaveOut out;
    std::size_t played = 0;

    // Opens, writes the buffers and waits until a few have been played.
    void start()
    {
        rec.onEvent = [this](const WaveCompletion& c) {
            if (c.kind == WaveCompletionKind::ReplayDone && !c.handedBack) {
                ++played;
                out.write(c.buffer);
            }
        };
        ASSERT_TRUE(out.open(kRate, 2, 16, WaveDelivery::toObject(&rec))) << out.errorText();
        for (auto& b : set.buffers)
            ASSERT_TRUE(out.write(&b));
        ASSERT_TRUE(waitFor([&] { return played >= 3; })) << "replay never ran";
    }
};

}  // namespace

TEST(PortAudioServerLoss, ReplayReportsAFailureWhenItsServerIsKilledAndClosesInBoundedTime)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "replay");

    EndlessReplay replay;
    ASSERT_NO_FATAL_FAILURE(replay.start());
    auto& [set, rec, out, played] = replay;
    const int rate = EndlessReplay::kRate;

    server.signal(SIGKILL);
    const auto failed = [&] {
        for (std::size_t i = 0; i < rec.seen.size(); ++i)
            if (rec.seen[i].kind == WaveCompletionKind::DeviceFailed)
                return i;
        return rec.seen.size();
    };
    ASSERT_TRUE(waitFor([&] { return failed() < rec.seen.size(); })) << "the failure never reached the program";
    pump();
    const std::size_t at = failed();
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.errorText().empty());
    std::printf("[ failure  ] %s\n", out.errorText().c_str());
    // Every buffer came back once: the ones played, and the queued ones handed back at the failure.
    std::size_t handedBack = 0;
    for (std::size_t i = 0; i < at; ++i) {
        EXPECT_EQ(rec.seen[i].kind, WaveCompletionKind::ReplayDone);
        handedBack += rec.seen[i].handedBack ? 1 : 0;
    }
    EXPECT_EQ(at - handedBack, played);
    EXPECT_EQ(handedBack, 4u) << "the four buffers queued at the failure";
    ASSERT_EQ(rec.seen.size(), at + 2);
    EXPECT_EQ(rec.seen[at + 1].kind, WaveCompletionKind::ReplayClosed);

    EXPECT_FALSE(out.write(&set.buffers[0]));
    EXPECT_FALSE(out.close());  // returns (the device is released), and was closed already
    // With the server gone, a new open fails with a reason rather than waiting.
    EXPECT_FALSE(out.open(rate, 2, 16, WaveDelivery::toObject(&rec)));
    EXPECT_FALSE(out.errorText().empty());
}

TEST(PortAudioServerLoss, CaptureReportsAFailureWhenItsServerIsTerminatedAndClosesInBoundedTime)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "capture");

    BufferSet set(4, 1024 * 4);
    Recorder rec;
    WaveIn in;
    std::size_t filled = 0;
    rec.onEvent = [&](const WaveCompletion& c) {
        if (c.kind == WaveCompletionKind::CaptureData && !c.handedBack) {
            ++filled;
            in.addBuffer(c.buffer);
        }
    };
    ASSERT_TRUE(in.open(44100, 2, 16, WaveDelivery::toObject(&rec))) << in.errorText();
    for (auto& b : set.buffers)
        ASSERT_TRUE(in.addBuffer(&b));
    ASSERT_TRUE(in.start());
    ASSERT_TRUE(waitFor([&] { return filled >= 6; })) << "capture never ran";

    server.signal(SIGTERM);
    std::size_t at = 0;
    ASSERT_TRUE(waitFor([&] {
        for (at = 0; at < rec.seen.size(); ++at)
            if (rec.seen[at].kind == WaveCompletionKind::DeviceFailed)
                return true;
        return false;
    })) << "the failure never reached the program";
    pump();
    EXPECT_FALSE(in.isOpen());
    EXPECT_FALSE(in.isRunning());
    EXPECT_FALSE(in.errorText().empty());
    std::printf("[ failure  ] %s\n", in.errorText().c_str());
    std::size_t handedBack = 0;
    for (std::size_t i = 0; i < at; ++i) {
        EXPECT_EQ(rec.seen[i].kind, WaveCompletionKind::CaptureData);
        handedBack += rec.seen[i].handedBack ? 1 : 0;
    }
    EXPECT_EQ(at - handedBack, filled);
    EXPECT_EQ(handedBack, 4u) << "the four buffers queued at the failure";
    EXPECT_EQ(rec.seen.size(), at + 1) << "nothing after the failure";

    EXPECT_FALSE(in.addBuffer(&set.buffers[0]));
    EXPECT_FALSE(in.close());
    EXPECT_FALSE(in.open(44100, 2, 16, WaveDelivery::toObject(&rec)));
    EXPECT_FALSE(in.errorText().empty());
}

TEST(PortAudioServerLoss, AServerThatStopsRunningItsCyclesFailsTheStreamAndNoCallWaitsForIt)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "stopped");

    EndlessReplay replay;
    ASSERT_NO_FATAL_FAILURE(replay.start());
    auto& [set, rec, out, played] = replay;
    const int rate = EndlessReplay::kRate;

    server.signal(SIGSTOP);  // alive, but no more process cycles: stopping a stream would wait for one
    ASSERT_TRUE(waitFor([&] {
        return !rec.seen.empty() && rec.seen.back().kind == WaveCompletionKind::ReplayClosed;
    })) << "the failure never reached the program";
    EXPECT_FALSE(out.isOpen());
    std::printf("[ failure  ] %s\n", out.errorText().c_str());
    ASSERT_GE(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[rec.seen.size() - 2].kind, WaveCompletionKind::DeviceFailed);
    EXPECT_FALSE(out.close());  // the stream's stop finds no cycle: it is abandoned, and close returns
    // The server still does not answer: the next open fails with a reason instead of waiting.
    EXPECT_FALSE(out.open(rate, 2, 16, WaveDelivery::toObject(&rec)));
    EXPECT_NE(out.errorText().find("does not answer"), std::string::npos) << out.errorText();
    WaveIn in;
    EXPECT_FALSE(in.open(rate, 2, 16, WaveDelivery::toObject(&rec)));
    EXPECT_NE(in.errorText().find("does not answer"), std::string::npos) << in.errorText();
}

namespace {

// Capture until `filled` buffers have come, within the wait's bound; false when it never ran.
bool captureSome(WaveIn& in, Recorder& rec, BufferSet& set, std::size_t buffers)
{
    std::size_t filled = 0;
    rec.onEvent = [&](const WaveCompletion& c) {
        if (c.kind == WaveCompletionKind::CaptureData && !c.handedBack) {
            ++filled;
            in.addBuffer(c.buffer);
        }
    };
    if (!in.open(44100, 2, 16, WaveDelivery::toObject(&rec)))
        return false;
    for (auto& b : set.buffers)
        in.addBuffer(&b);
    in.start();
    return waitFor([&] { return filled >= buffers; });
}

std::size_t indexOf(const Recorder& rec, WaveCompletionKind kind)
{
    for (std::size_t i = 0; i < rec.seen.size(); ++i)
        if (rec.seen[i].kind == kind)
            return i;
    return rec.seen.size();
}

}  // namespace

// The server is killed and started again under its name: the program's next Start uses the new
// server (PortAudio is started afresh for it), for replay and capture, and again after a second
// restart; a Start while no server runs fails at once with a reason.
TEST(PortAudioServerLoss, AServerStartedAgainUnderItsNameServesTheNextStart)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "restart");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first restart" : "second restart");
        {
            EndlessReplay replay;
            ASSERT_NO_FATAL_FAILURE(replay.start());
            server.signal(SIGKILL);
            ASSERT_TRUE(waitFor([&] { return indexOf(replay.rec, WaveCompletionKind::DeviceFailed) < replay.rec.seen.size(); }))
                << "the failure never reached the program";
        }
        {
            Recorder rec;
            WaveOut out;
            EXPECT_FALSE(out.open(44100, 2, 16, WaveDelivery::toObject(&rec))) << "no server runs";
            EXPECT_FALSE(out.errorText().empty());
        }
        ASSERT_TRUE(server.restart()) << "jackd did not start again";
        {
            EndlessReplay replay;
            ASSERT_NO_FATAL_FAILURE(replay.start()) << "replay after the restart";
            EXPECT_TRUE(replay.out.close());
        }
        {
            BufferSet set(4, 1024 * 4);
            Recorder rec;
            WaveIn in;
            ASSERT_TRUE(captureSome(in, rec, set, 3)) << "capture after the restart: " << in.errorText();
            EXPECT_TRUE(in.close());
        }
    }
}

// The server dies while the program stops its devices (Stop, or the exit): every close returns,
// the process lives on, and the device reports its failure as one noticed later does. The server
// is first stopped, so that the devices' stop waits for it, and then killed.
TEST(PortAudioServerLoss, ADeviceClosedAsItsServerDiesEndsWithAFailure)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "close-at-death");

    EndlessReplay replay;
    ASSERT_NO_FATAL_FAILURE(replay.start());
    BufferSet set(4, 1024 * 4);
    Recorder rec;
    WaveIn in;
    ASSERT_TRUE(captureSome(in, rec, set, 3)) << in.errorText();

    server.signal(SIGSTOP);
    std::atomic<bool> killed{false};
    std::thread killer([&server, &killed] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the kill lands while the stop waits
        server.signal(SIGKILL);
        killed = true;
    });
    const bool replayClosed = replay.out.close();
    const bool captureClosed = in.close();
    const bool killedDuringTheStop = killed;
    killer.join();
    // A machine so busy that the kill came only after the stops had given up on a frozen server is
    // the frozen-server case, tested elsewhere: not this one.
    if (!killedDuringTheStop)
        GTEST_SKIP() << "the kill came after the stops had returned";
    EXPECT_TRUE(replayClosed);
    EXPECT_TRUE(captureClosed);
    pump();
    for (Recorder* r : {&replay.rec, &rec}) {
        const std::size_t at = indexOf(*r, WaveCompletionKind::DeviceFailed);
        ASSERT_LT(at, r->seen.size()) << "the failure was not reported";
    }
    ASSERT_GE(replay.rec.seen.size(), 2u);
    EXPECT_EQ(replay.rec.seen.back().kind, WaveCompletionKind::ReplayClosed);
    EXPECT_FALSE(replay.out.errorText().empty());
    EXPECT_FALSE(in.errorText().empty());
    std::printf("[ failure  ] %s / %s\n", replay.out.errorText().c_str(), in.errorText().c_str());
}

// The server goes away while no stream is open, and the program then ends: it ends normally (the
// parent checks the status), without PortAudio's checks on the connection that has gone.
TEST(PortAudioServerLoss, AProgramWhoseServerWentAwayWhileIdleEndsNormally)
{
    if (!isChild())
        return runInChild();
    START_PRIVATE_SERVER(server, "idle-loss");

    {
        EndlessReplay replay;
        ASSERT_NO_FATAL_FAILURE(replay.start());
        EXPECT_TRUE(replay.out.close());
    }
    server.signal(SIGKILL);
}
