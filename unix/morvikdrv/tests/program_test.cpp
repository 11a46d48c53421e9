// A rule program linked with the run-time library, run as its own process: the tables it
// pipes to a stand-in `voxtract` or writes to a parameter file, its options and fatal messages.

#include "unixtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kHeader =
    "* Time    F0    AV    OQ    SQ    TL    FL    DI    AH    AF    F1    B1   DF1   DB1    F2    B2"
    "    F3    B3    F4    B4    F5    B5    F6    B6   FNP   BNP   FNZ   BNZ   FTP   BTP   FTZ   BTZ"
    "   A2F   A3F   A4F   A5F   A6F    AB   B2F   B3F   B4F   B5F   B6F   ANV   A1V   A2V   A3V   A4V"
    "   ATV\n";

const std::string kEndOfInput = "-- end of input\n";

// Records each run's input in $VOXTRACT_LOG; $VOXTRACT_STATUS picks an exit status or "kill".
const std::string kStandIn =
    "#!/bin/sh\n"
    "if [ \"$VOXTRACT_STATUS\" = kill ]; then kill -9 $$; fi\n"
    "cat >> \"$VOXTRACT_LOG\"\n"
    "echo '-- end of input' >> \"$VOXTRACT_LOG\"\n"
    "exit ${VOXTRACT_STATUS:-0}\n";

using Values = std::function<int(int parameter, int t)>;

std::string table(int number, int lasttime, const Values& value)
{
    std::string text = "* Synthesis " + std::to_string(number) + "\n";
    char field[16];
    for (int t = 0; t <= lasttime; t += 5) {
        if (t % 100 == 0) {
            text += kHeader;
        }
        std::snprintf(field, sizeof field, "%5d:", t);
        text += field;
        for (int p = 0; p < 48; ++p) {
            std::snprintf(field, sizeof field, "%6d", value(p, t));
            text += field;
        }
        text += "\n";
    }
    return text;
}

// F1 from 100 to 400 over 100 ms on the logarithmic path, every 5 ms.
const int kLogRise[] = {100, 107, 115, 123, 132, 141, 152, 162, 174, 187, 200,
                        214, 230, 246, 264, 283, 303, 325, 348, 373, 400};

int synthesis0(int p, int t)
{
    switch (p) {
    case 0: return t <= 100 ? 100 + t : 200;                                  // F0 linear
    case 1: return t < 100 ? 100 : 200;                                       // AV hold
    case 9: return t <= 100 ? kLogRise[t / 5] : 400;                          // F1 logarithmic
    case 10: return t < 20 ? 7 : 150;                                         // B1 from RESTORE
    case 13: return t <= 40 ? 1000 + 25 * t : 2000;                           // F2 made linear later
    case 14: return t < 60 ? 300 : t <= 80 ? 300 + 15 * (t - 60) : 600;       // B2
    case 15: return t <= 50 ? 1000 + 80 * t : t < 100 ? 5000 : 2000;          // F3 with an inserted point
    default: return 0;
    }
}

std::string allThree()
{
    return table(0, 150, synthesis0) + table(1, 10, [](int p, int) { return p == 0 ? 120 : 0; }) +
           table(2, 30, [](int p, int) { return p == 42 ? 32767 : 0; });
}

class RuleProgram : public testing::Test {
protected:
    RuleProgram() { dir.write("bin/voxtract", kStandIn, true); }

    // The stand-in is found through PATH unless a case sets PATH itself.
    unixtest::RunResult run(const std::vector<std::string>& args, std::vector<std::string> env = {},
                            long fileSizeBlocks = -1)
    {
        if (std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.rfind("PATH=", 0) == 0; })) {
            env.push_back("PATH=" + dir.file("bin") + ":/usr/bin:/bin");
        }
        env.push_back("VOXTRACT_LOG=" + dir.file("voxtract.log"));
        return unixtest::runProgram(RULES_PATH, args, {env, {}, fileSizeBlocks});
    }

    std::string piped() const { return dir.read("voxtract.log"); }

    unixtest::ScratchDir dir;
};

TEST_F(RuleProgram, EachSynthesisIsPipedToItsOwnSynthesiser)
{
    const auto result = run({});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "verbose=0 synthsave=0 synthnum=-1 filename= abstime=0\n");
    EXPECT_EQ(piped(), table(0, 150, synthesis0) + kEndOfInput +
                           table(1, 10, [](int p, int) { return p == 0 ? 120 : 0; }) + kEndOfInput +
                           table(2, 30, [](int p, int) { return p == 42 ? 32767 : 0; }) + kEndOfInput);
}

TEST_F(RuleProgram, SaveReplacesTheParameterFileWithThisRunsSyntheses)
{
    const std::string out = dir.write("out.syn", "from an earlier run\n");
    const auto result = run({"-s", out});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(dir.read("out.syn"), allThree());
    EXPECT_FALSE(dir.exists("voxtract.log"));
}

TEST_F(RuleProgram, AnOldParameterFileThatCannotBeRemovedIsAnError)
{
    // A folder holding a file stands in the parameter file's place: it cannot be removed (whoever
    // runs the test), and nothing may be written as if the run had replaced it.
    const std::string out = dir.file("out.syn");
    dir.write("out.syn/OLD RUN", "old\n");
    for (const std::vector<std::string>& selection : {std::vector<std::string>{}, {"-n", "5"}}) {
        std::vector<std::string> args = selection;
        args.insert(args.end(), {"-s", out});
        const auto result = run(args);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, 1) << selection.size();
        EXPECT_EQ(result.err, "morvik: unable to remove '" + out + "'\n");
        EXPECT_EQ(dir.read("out.syn/OLD RUN"), "old\n");
    }
}

TEST_F(RuleProgram, AWritePastTheFileSizeLimitIsAWriteError)
{
    // The child starts with SIGXFSZ at its default action: only the program itself ignores it.
    const std::string out = dir.file("out.syn");
    const auto result = run({"-s", out}, {}, 2);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "morvik: error writing '" + out + "'\n");
    EXPECT_EQ(dir.read("out.syn"), allThree().substr(0, 2 * 512));  // what the limit let through
}

TEST_F(RuleProgram, OptionsReachTheRuleProgram)
{
    const std::string out = dir.file("f.syn");
    const auto result = run({"-v", "-s", "-n", "2", "-A", "alpha", "-Z", "zed", "-S", "ess", out});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "verbose=1 synthsave=1 synthnum=2 filename=" + out + " abstime=0\nA=alpha\nS=ess\nZ=zed\n");
    EXPECT_EQ(dir.read("f.syn"), table(2, 30, [](int p, int) { return p == 42 ? 32767 : 0; }));
}

struct SelectCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected;  // what the synthesiser receives in all
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class RuleProgramSelect : public RuleProgram, public testing::WithParamInterface<SelectCase> {};

TEST_P(RuleProgramSelect, OnlyTheChosenSynthesisIsOutput)
{
    const auto result = run(GetParam().args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(piped(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleProgramSelect,
    testing::Values(
        SelectCase{"Second", {"-n", "1"}, table(1, 10, [](int p, int) { return p == 0 ? 120 : 0; }) + kEndOfInput},
        SelectCase{"LastFlushedByMain", {"-n", "2"},
                   table(2, 30, [](int p, int) { return p == 42 ? 32767 : 0; }) + kEndOfInput},
        SelectCase{"NoSuchSynthesis", {"-n", "5"}, ""},
        SelectCase{"FlushedTracksAreNotOutputAgain", {"-X", "flushonly"},
                   table(0, 10, [](int p, int t) { return p == 0 && t >= 10 ? 100 : 0; }) + kEndOfInput},
        // The skip leaves the changes counted, so main's flush outputs the same tracks as number 1.
        SelectCase{"SkippedTracksAreOutputByTheNextFlush", {"-X", "flushonly", "-n", "1"},
                   table(1, 10, [](int p, int t) { return p == 0 && t >= 10 ? 100 : 0; }) + kEndOfInput}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// _abstime, like a breakpoint's time, makes a synthesis of at most two minutes: the longest is
// written whole, a longer one is fatal before anything is written (it once wrote on for ever).
TEST_F(RuleProgram, TheAbsoluteTimeIsBoundedByTwoMinutes)
{
    const std::string out = dir.file("abs.syn");
    auto result = run({"-X", "abstime", "-T", "120000", "-s", out});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(dir.read("abs.syn") == table(0, 120000, [](int p, int) { return p == 0 ? 100 : 0; }));
    for (const char* tooLong : {"120001", "200000", "2147483647"}) {
        SCOPED_TRACE(tooLong);
        std::remove(out.c_str());
        result = run({"-X", "abstime", "-T", tooLong});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, "morvik: synthesis longer than 2 minute maximum\n");
        EXPECT_EQ(piped(), "");
        result = run({"-X", "abstime", "-T", tooLong, "-s", out});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(dir.read("abs.syn"), "");
    }
}

struct FatalCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int status;
    std::string err;  // all of standard error
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class RuleProgramFatal : public RuleProgram, public testing::WithParamInterface<FatalCase> {};

TEST_P(RuleProgramFatal, ReportsAndExits)
{
    const FatalCase& c = GetParam();
    const auto result = run(c.args, c.env);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.err, c.err);
}

const std::string kUsage = "morvik: usage: morvik (-I) (-n num) (-s output.syn) (-v)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleProgramFatal,
    testing::Values(
        FatalCase{"Version", {"-I"}, {}, 0, "morvik: MORVIK run-time program V1.1\n"},
        FatalCase{"StackOverflow", {"-X", "overflow"}, {}, 1, "morvik: SAVE stack overflow\n"},
        FatalCase{"StackUnderflow", {"-X", "underflow"}, {}, 1, "morvik: RESTORE stack underflow\n"},
        FatalCase{"TooLong", {"-X", "toolong"}, {}, 1, "morvik: synthesis longer than 2 minute maximum\n"},
        FatalCase{"UnknownOption", {"-q"}, {}, 1, std::string(RULES_PATH) + ": invalid option -- 'q'\n" + kUsage},
        FatalCase{"NumberNotANumber", {"-n", "one"}, {}, 1, kUsage},
        FatalCase{"SaveWithoutFile", {"-s"}, {}, 1, "morvik: no output file specified\n"},
        FatalCase{"FileNameTooLong", {std::string(256, 'f')}, {}, 1,
                  "morvik: output file name longer than 255 characters: '" + std::string(40, 'f') + "...'\n"},
        FatalCase{"FileCannotBeOpened", {"-s", "/nonexistent/dir/out.syn"}, {}, 1,
                  "morvik: unable to open '/nonexistent/dir/out.syn'\n"},
        FatalCase{"SynthesiserMissing", {}, {"PATH=/nonexistent"}, 1, "morvik: unable to open pipe to 'voxtract'\n"},
        FatalCase{"SynthesiserFails", {}, {"VOXTRACT_STATUS=3"}, 1, "morvik: 'voxtract' failed with exit status 3\n"},
        FatalCase{"SynthesiserDies", {}, {"VOXTRACT_STATUS=kill"}, 1, "morvik: 'voxtract' ended by signal 9\n"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
