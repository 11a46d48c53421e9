// The parameter tracks inside one process: interpolation, breakpoints, limits and the checks
// that keep every call inside the tables.

#include "tracks.h"

#include <gtest/gtest.h>

// Empty, because these tests call the track functions directly and need no rule program.
extern "C" void SYNTH(char**) {}

namespace {

using morvik::currentparm;
using morvik::interpolate;
using morvik::lasttime;

// The first six fields follow the parameter order of interpolate, as the positional initialisers
// below rely on.
struct InterpolationCase {
    int32_t a, ta, itype, b, tb, t;
    int32_t expected;
};

TEST(MorvikInterpolate, Cases)
{
    // The falling line gives 200 + 0.5 - 5 = 195.5, cut to 195. The case with ta equal to tb must
    // return a without dividing, and kind 3, which is none of the known ones, gives 0.
    const InterpolationCase cases[] = {
        {100, 0, 1, 200, 100, 5, 105},      {100, 0, 1, 200, 100, 50, 150},   {100, 0, 1, 200, 100, 100, 200},
        {200, 0, 1, 100, 100, 5, 195},      {0, 0, 1, 32767, 120000, 60000, 16383},  // 16384 in double precision
        {100, 0, 2, 400, 100, 50, 200},     {100, 0, 2, 400, 100, 5, 107},    {0, 0, 2, 100, 100, 50, 10},
        {100, 0, 0, 200, 100, 95, 100},     {100, 0, -1, 200, 100, 50, 100},  {100, 40, 1, 200, 40, 40, 100},
        {100, 0, 3, 200, 100, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interpolate(c.a, c.ta, c.itype, c.b, c.tb, c.t), c.expected)
            << c.a << "@" << c.ta << " kind " << c.itype << " to " << c.b << "@" << c.tb << " at " << c.t;
    }
}

// The tracks are globals of the process, so they are cleared on both sides of each test. The stack
// is not, so a test must pop whatever it pushes.
class MorvikTracks : public testing::Test {
protected:
    void SetUp() override { _clearsynth(); }
    void TearDown() override { _clearsynth(); }
};

TEST_F(MorvikTracks, SetvalReturnsThePreviousValueAndQueriesChangeNothing)
{
    // A cleared track already has its breakpoint at 0 ms, so this edits that one and returns its
    // old value 0.
    EXPECT_EQ(_setval(0, 100, 1, 0), 0);
    EXPECT_EQ(_setval(0, 200, 0, 100), 100);  // a new last point starts with the last value
    EXPECT_EQ(_setval(0, 250, -1, 100), 200);
    const int changes = morvik::somechange;
    // Half way from 100 at 0 ms to 250 at 100 ms is 175; past the last breakpoint its value 250
    // goes on.
    EXPECT_EQ(_setval(0, -1, -1, 50), 175);
    EXPECT_EQ(_setval(0, -1, -1, 500), 250);
    EXPECT_EQ(morvik::somechange, changes);
    // The parameter, the kind and the time are all out of range here, so a check placed before the
    // -2 test would end the program.
    EXPECT_EQ(_setval(99, -2, 7, -5), 99);  // -2 does nothing, not even a check
    EXPECT_EQ(morvik::somechange, changes);
}

TEST_F(MorvikTracks, InsertedPointTakesTheInterpolatedValueAndHolds)
{
    _setval(5, 1000, 1, 0);
    _setval(5, 2000, 0, 100);
    EXPECT_EQ(_setval(5, -1, -1, 30), 1300);
    // Value -1 with a real kind is an edit, not a query, so the breakpoint is created.
    EXPECT_EQ(_setval(5, -1, 0, 30), 1300);  // made at 30 ms with the value it had there
    // The original line would have reached 1600 at 60 ms.
    EXPECT_EQ(currentparm(5, 60), 1300);       // and it holds up to the next point
    EXPECT_EQ(currentparm(5, 100), 2000);
}

TEST_F(MorvikTracks, TimeLimitsOfSetvalAndMaxlength)
{
    // The longest allowed time is itself accepted.
    _setval(1, 5, 0, 120000);
    EXPECT_EQ(lasttime, 120000);
    _maxlength(120000);
    EXPECT_EQ(lasttime, 120000);
    _maxlength(-1);
    EXPECT_EQ(lasttime, 120000);
    // A shorter length wins even though a breakpoint at 120000 ms is still in the list.
    _maxlength(119999);
    EXPECT_EQ(lasttime, 119999);
    _maxlength(20);
    EXPECT_EQ(lasttime, 20);
}

TEST_F(MorvikTracks, ClearsynthEmptiesEveryTrack)
{
    for (int32_t p = 0; p < MORVIK_NPARAM; ++p) {
        // Eleven breakpoints per track: the one at 0 ms reuses the node in parmtab and the other
        // ten are allocated, so the clearing loop has real lists to free.
        for (int32_t t = 0; t <= 1000; t += 100) {
            _setval(p, p * 10 + t, 2, t);
        }
    }
    _abstime = 400;
    _clearsynth();
    EXPECT_EQ(lasttime, 0);
    EXPECT_EQ(_abstime, 0);
    EXPECT_EQ(morvik::somechange, 0);
    for (const param_rec& first : morvik::parmtab) {
        EXPECT_EQ(first.next, nullptr);
        EXPECT_EQ(first.value, 0);
        EXPECT_EQ(first.interp, 0);
    }
}

TEST_F(MorvikTracks, StackGivesBackInReverseOrder)
{
    // Fills the stack to its last place, which must still be accepted; this needs the stack to be
    // empty at the start.
    for (int32_t i = 0; i < MORVIK_STACK; ++i) {
        push(i);
    }
    for (int32_t i = MORVIK_STACK - 1; i >= 0; --i) {
        EXPECT_EQ(pop(), i);
    }
}

struct RejectedCase {
    const char* name;
    int32_t p, v, i, t;
    const char* message;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

class MorvikRejected : public testing::TestWithParam<RejectedCase> {};

// Each out-of-range argument is fatal before anything is touched (and ASan builds watch the tables).
TEST_P(MorvikRejected, IsFatal)
{
    const RejectedCase& c = GetParam();
    // The call runs in a child process, so its exit does not end the test run. The anchors make
    // the message the whole of standard error.
    EXPECT_EXIT(_setval(c.p, c.v, c.i, c.t), testing::ExitedWithCode(1),
                std::string("^morvik: ") + c.message + "\n$");
}

// Most cases lie one step outside a limit, such as 48, 32768 or 120001. QueryTooLong shows that a
// pure query is held to the time limit as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, MorvikRejected,
    testing::Values(RejectedCase{"ParameterBelow", -1, 0, 0, 0, "parameter out of range"},
                    RejectedCase{"ParameterAbove", 48, 0, 0, 0, "parameter out of range"},
                    RejectedCase{"ParameterHuge", INT32_MIN, -1, -1, 0, "parameter out of range"},
                    RejectedCase{"ValueBelow", 0, -3, 0, 0, "parameter value out of range"},
                    RejectedCase{"ValueAbove", 0, 32768, 0, 0, "parameter value out of range"},
                    RejectedCase{"InterpolationBelow", 0, 1, -2, 0, "illegal interpolation operator"},
                    RejectedCase{"InterpolationAbove", 0, 1, 3, 0, "illegal interpolation operator"},
                    RejectedCase{"TimeNegative", 0, 1, 0, -1, "synthesis longer than 2 minute maximum"},
                    RejectedCase{"TimeTooLong", 0, 1, 0, 120001, "synthesis longer than 2 minute maximum"},
                    RejectedCase{"QueryTooLong", 0, -1, -1, INT32_MAX, "synthesis longer than 2 minute maximum"}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return std::string(info.param.name); });

TEST(MorvikStack, OverflowAndUnderflowAreFatal)
{
    EXPECT_EXIT(
        {
            for (int i = 0; i <= MORVIK_STACK; ++i) {
                // These pushes happen in the child process only, so the parent's stack stays empty
                // for the underflow check below.
                push(i);
            }
        },
        testing::ExitedWithCode(1), "^morvik: SAVE stack overflow\n$");
    EXPECT_EXIT(pop(), testing::ExitedWithCode(1), "^morvik: RESTORE stack underflow\n$");
}

}  // namespace
