// fennick against a stand-in replay host on the loopback address: the exact bytes of each
// block, the input paths and the failures of the network.

#include "commandline.h"
#include "transfer.h"
#include "replayhost.h"
#include "unixtest.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

const char* progname = "fennick";

namespace {

using fennicktest::FullQueuePort;
using fennicktest::RefusingPort;
using fennicktest::ReplayHostStandIn;

std::string samples(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    }
    return bytes;
}

void putLe(std::string& at, std::size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

// What the host must receive for `data`: 4000-byte pieces, each in a zero-filled 4024-byte block.
std::string expectedBlocks(const std::string& data, uint32_t srate, uint32_t nchan, bool exchange)
{
    std::string all;
    for (std::size_t start = 0; start < data.size(); start += 4000) {
        const std::string piece = data.substr(start, 4000);
        std::string block(4024, '\0');
        block.replace(0, 4, ".piq");
        putLe(block, 4, static_cast<uint32_t>(piece.size()));
        putLe(block, 8, srate);
        putLe(block, 12, 2);
        putLe(block, 16, nchan);
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const std::size_t from = exchange && (i ^ 1u) < piece.size() ? (i ^ 1u) : i;
            block[24 + i] = piece[from];
        }
        all += block;
    }
    return all;
}

// The wait for the host's close is an hour unless a test says otherwise: a host that closes ends
// it at once, so a test that hung here would show that a close went unnoticed.
int run(std::vector<std::string> args, int port, std::FILE* standardInput = nullptr,
        std::chrono::milliseconds closeWait = std::chrono::hours(1),
        std::chrono::milliseconds sendStall = fennick::kSendStall,
        std::chrono::milliseconds connectWait = fennick::kConnectWait)
{
    args.insert(args.begin(), "fennick");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return fennick::runfennick(static_cast<int>(args.size()), argv.data(), standardInput, port, closeWait,
                               sendStall, connectWait);
}

struct BlockCase {
    const char* name;
    std::size_t bytes;
    std::vector<std::string> options;
    uint32_t srate;
    uint32_t nchan;
    bool exchange;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class FennickBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(FennickBlocks, HostReceivesExactlyTheseBlocks)
{
    const BlockCase& c = GetParam();
    unixtest::ScratchDir dir;
    const std::string data = samples(c.bytes);
    const std::string raw = dir.write("in.raw", data);
    ReplayHostStandIn host;

    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-h", "127.0.0.1", raw});
    EXPECT_EQ(run(args, host.port()), 0);

    const std::string got = host.received();
    EXPECT_TRUE(host.accepted());
    EXPECT_EQ(got.size(), 4024 * ((c.bytes + 3999) / 4000));
    EXPECT_EQ(got, expectedBlocks(data, c.srate, c.nchan, c.exchange));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FennickBlocks,
    testing::Values(BlockCase{"ThreeBlocksLastShort", 9000, {}, 20000, 1, true},
                    BlockCase{"NoExchange", 9000, {"-s"}, 20000, 1, false},
                    BlockCase{"RateAndChannels", 4000, {"-r", "16000", "-c", "2"}, 16000, 2, true},
                    BlockCase{"OddLengthKeepsLastByte", 4001, {}, 20000, 1, true},
                    BlockCase{"OddLengthNoExchange", 3, {"-s"}, 20000, 1, false},
                    BlockCase{"EmptyFileSendsNothing", 0, {}, 20000, 1, true}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(FennickBlocks, WireBytesOfOneSample)
{
    unixtest::ScratchDir dir;
    const std::string raw = dir.write("one.raw", std::string("\x01\x02", 2));
    ReplayHostStandIn host;
    ASSERT_EQ(run({"-h", "127.0.0.1", raw}, host.port()), 0);
    const std::string got = host.received();

    const unsigned char head[] = {'.', 'p', 'i', 'q', 2, 0, 0, 0, 0x20, 0x4e, 0, 0, 2, 0,
                                  0,   0,   1,   0,   0, 0, 0, 0, 0,    0,    0x02, 0x01};
    ASSERT_EQ(got.size(), 4024u);
    EXPECT_EQ(got.substr(0, sizeof head), std::string(reinterpret_cast<const char*>(head), sizeof head));
    EXPECT_EQ(got.find_first_not_of('\0', sizeof head), std::string::npos);
}

TEST(FennickInput, StandardInputIsSentWithoutAFileName)
{
    unixtest::ScratchDir dir;
    const std::string data = samples(5000);
    std::FILE* in = std::fopen(dir.write("stdin.raw", data).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ReplayHostStandIn host;
    EXPECT_EQ(run({"-h", "127.0.0.1"}, host.port(), in), 0);
    std::fclose(in);
    EXPECT_EQ(host.received(), expectedBlocks(data, 20000, 1, true));
}

TEST(FennickInput, HostDefaultsToDisplayUpToItsColon)
{
    unixtest::ScratchDir dir;
    const std::string raw = dir.write("in.raw", samples(10));
    ReplayHostStandIn host;
    setenv("DISPLAY", "127.0.0.1:0.0", 1);
    const int result = run({raw}, host.port());
    unsetenv("DISPLAY");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.received(), expectedBlocks(samples(10), 20000, 1, true));
}

TEST(FennickPort, ReplayHostsListenOnTheFingerPort)
{
    if (getservbyname("finger", "tcp") == nullptr) {
        GTEST_SKIP() << "no services database entry for finger";
    }
    EXPECT_EQ(fennick::replayport(), 79);
}

TEST(FennickNetworkFailure, RefusedConnectionIsReportedWithStatusOne)
{
    unixtest::ScratchDir dir;
    const std::string raw = dir.write("in.raw", samples(100));
    RefusingPort refusing;
    testing::internal::CaptureStderr();
    const int result = run({"-h", "127.0.0.1", raw}, refusing.port());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "connect error " + std::to_string(ECONNREFUSED) + "\n");
    EXPECT_EQ(result, 1);
}

// A host that listens but never accepts: the connection is given up after the connect wait (here
// 200 ms in place of 30 s) with the system's timeout error, where the system alone waits over two
// minutes.
TEST(FennickNetworkFailure, AConnectionThatIsNeverMadeEndsAfterTheConnectWait)
{
    unixtest::ScratchDir dir;
    const std::string raw = dir.write("in.raw", samples(100));
    FullQueuePort full;
    testing::internal::CaptureStderr();
    const int result = run({"-h", "127.0.0.1", raw}, full.port(), nullptr, std::chrono::hours(1),
                           fennick::kSendStall, std::chrono::milliseconds(200));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "connect error " + std::to_string(ETIMEDOUT) + "\n");
    EXPECT_EQ(result, 1);
}

TEST(FennickNetworkFailure, HostThatDropsTheConnectionIsAWriteError)
{
    // More input than the loopback buffers can hold, so the client is still sending at the reset.
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(ftruncate(fileno(in), 64L << 20), 0);
    ReplayHostStandIn host(ReplayHostStandIn::Mode::ResetAfterFirstBytes);
    testing::internal::CaptureStderr();
    const int result = run({"-h", "127.0.0.1"}, host.port(), in);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "socket write error\n");
    EXPECT_EQ(result, 1);
    std::fclose(in);
    EXPECT_TRUE(host.accepted());
}

struct EarlyCloseCase {
    const char* name;
    ReplayHostStandIn::Mode mode;
};

void PrintTo(const EarlyCloseCase& c, std::ostream* os) { *os << c.name; }

class FennickEarlyClose : public testing::TestWithParam<EarlyCloseCase> {};

// A file small enough for the socket buffers is taken by the kernel whatever the host does: only
// the end of the connection shows whether the host took it.
TEST_P(FennickEarlyClose, AHostThatDoesNotTakeASmallFileIsAFailedTransfer)
{
    unixtest::ScratchDir dir;
    const std::string raw = dir.write("in.raw", samples(9000));
    ReplayHostStandIn host(GetParam().mode);
    testing::internal::CaptureStderr();
    const int result = run({"-h", "127.0.0.1", raw}, host.port());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    // Where the reset meets the client (a later block, or the wait for the close) decides which.
    EXPECT_TRUE(std::regex_match(err, std::regex("socket write error\n|socket close error [0-9]+\n"))) << err;
    host.received();
    EXPECT_TRUE(host.accepted());
}

INSTANTIATE_TEST_SUITE_P(Cases, FennickEarlyClose,
                         testing::Values(EarlyCloseCase{"ClosesAtOnce", ReplayHostStandIn::Mode::CloseAtOnce},
                                         EarlyCloseCase{"ReadsOneBlockThenResets",
                                                        ReplayHostStandIn::Mode::ResetAfterFirstBytes}),
                         [](const testing::TestParamInfo<EarlyCloseCase>& info) { return std::string(info.param.name); });

// A host that takes every byte and then keeps the connection open (silent, or sending all the
// while) does not keep fennick waiting: once the wait for its close has passed (here none at all,
// or a millisecond) and every byte is acknowledged, the transfer is complete and fennick closes.
// The host holds on until the test lets it go, so fennick must have ended while it was holding.
TEST(FennickHostHoldsOpen, TheTransferEndsAfterTheCloseWait)
{
    const struct {
        std::size_t bytes;
        int waitMs;
        ReplayHostStandIn::Mode mode;
    } cases[] = {
        {9000, 0, ReplayHostStandIn::Mode::HoldOpen},
        {9000, 1, ReplayHostStandIn::Mode::HoldOpen},
        {0, 0, ReplayHostStandIn::Mode::HoldOpen},
        {3u << 20, 0, ReplayHostStandIn::Mode::HoldOpen},
        {9000, 0, ReplayHostStandIn::Mode::HoldOpenTalking},
        {3u << 20, 1, ReplayHostStandIn::Mode::HoldOpenTalking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, wait " + std::to_string(c.waitMs) + " ms" +
                     (c.mode == ReplayHostStandIn::Mode::HoldOpenTalking ? ", talking" : ""));
        unixtest::ScratchDir dir;
        const std::string data = samples(c.bytes);
        const std::string raw = dir.write("in.raw", data);
        ReplayHostStandIn host(c.mode);
        testing::internal::CaptureStderr();
        const int result = run({"-h", "127.0.0.1", raw}, host.port(), nullptr, std::chrono::milliseconds(c.waitMs));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        host.release();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(host.received() == expectedBlocks(data, 20000, 1, true));
        EXPECT_TRUE(host.heldUntilReleased());
    }
}

// A host that stops reading in the middle of a stream larger than the socket buffers (after 1 MB,
// or before the first byte) ends the transfer once it has taken nothing for the send wait (here
// 200 ms): a write error, status 1. The host holds on until the test lets it go, so fennick must
// have ended while it was holding.
TEST(FennickNetworkFailure, AHostThatStopsReadingEndsTheTransfer)
{
    unixtest::ScratchDir dir;
    const std::string data = samples(20u << 20);
    const std::string raw = dir.write("in.raw", data);
    for (std::size_t readFirst : {std::size_t{1} << 20, std::size_t{0}}) {
        SCOPED_TRACE("host reads " + std::to_string(readFirst) + " bytes");
        ReplayHostStandIn host(ReplayHostStandIn::Mode::StopReading, readFirst);
        testing::internal::CaptureStderr();
        const int result = run({"-h", "127.0.0.1", raw}, host.port(), nullptr, std::chrono::hours(1),
                               std::chrono::milliseconds(200));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "socket write error\n");
        host.release();
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(host.received() == expectedBlocks(data, 20000, 1, true).substr(0, readFirst));
        EXPECT_TRUE(host.heldUntilReleased());
    }
}

TEST(FennickNetworkFailure, UnreadableInputIsAFailedTransfer)
{
    unixtest::ScratchDir dir;  // a directory opens as a file but cannot be read
    ReplayHostStandIn host;
    testing::internal::CaptureStderr();
    const int result = run({"-h", "127.0.0.1", dir.path()}, host.port());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input read error\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.received(), "");
}

struct FatalCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // regular expression for the end of standard error
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FennickFatal : public testing::TestWithParam<FatalCase> {};

TEST_P(FennickFatal, EndsWithMessageAndStatusOne)
{
    const FatalCase& c = GetParam();
    EXPECT_EXIT(run(c.args, 1), testing::ExitedWithCode(1), c.message);
}

const char* const kUsageMessage = "fennick: usage: fennick \\(-h hostname\\) \\(-r rate\\) \\(-c chan\\) \\(-s\\) \\(rawfile\\)\n$";

INSTANTIATE_TEST_SUITE_P(
    Cases, FennickFatal,
    testing::Values(FatalCase{"UnknownOption", {"-x"}, kUsageMessage},
                    FatalCase{"VersionWithoutArgument", {"-I"}, kUsageMessage},
                    FatalCase{"RateNotANumber", {"-r", "fast"}, kUsageMessage},
                    FatalCase{"ZeroChannels", {"-c", "0"}, kUsageMessage},
                    FatalCase{"HostNameTooLong",
                              {"-h", std::string(256, 'a')},
                              "^fennick: host name longer than 255 characters: 'a{40}\\.\\.\\.'\n$"},
                    FatalCase{"MissingFile",
                              {"-h", "127.0.0.1", "/nonexistent/in.raw"},
                              "^fennick: could not open '/nonexistent/in\\.raw'\n$"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
