/*
 * Exercises the sampled-signal containers: block-wise storage, indexing from a first index of 0 or
 * 1, joining, cutting, printing and conversion between short, double and complex samples. Several
 * cases start from Ramp, whose values 1, 2, 3 and so on reveal where each sample ended up. A rate
 * mismatch ends the process, so those checks run in a child process that must exit with status 1
 * and the expected message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sigclass/signals.h"

using namespace sigclass;

namespace {

// Sample first + i gets i + 1, so a value tells its position counted from 1 whatever the first
// index is. The cast takes the sample type from what indexing returns.
template <class W>
W Ramp(int n, double rate, int first) {
    W w(n, rate, first);
    for (int i = 0; i < n; ++i) w[first + i] = static_cast<typename std::remove_reference<decltype(w[0])>::type>(i + 1);
    return w;
}

// Capacity moves in steps of 1024: 1025 samples take 2048, while lengths 0 and -5 both give an
// empty object that still owns one block.
TEST(Wave, CapacityIsWholeBlocksOfAtLeast1024) {
    const WaveDouble empty(0, 8000.0, 1);
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.Capacity(), 1024);
    EXPECT_DOUBLE_EQ(empty.Rate(), 8000.0);
    EXPECT_EQ(WaveShort(1024, 1, 0).Capacity(), 1024);
    EXPECT_EQ(WaveShort(1025, 1, 0).Capacity(), 2048);
    const WaveComplex negative(-5, 1, 0);
    EXPECT_EQ(negative.Length(), 0);
    EXPECT_EQ(negative.Capacity(), 1024);

    WaveShort pushed(0, 1, 0);
    for (int i = 0; i < 1024; ++i) pushed.Push(static_cast<short>(i));
    EXPECT_EQ(pushed.Capacity(), 1024);
    // The first 1024 pushes fill the block exactly; this one forces the growth, and the earlier
    // samples must survive it.
    pushed.Push(7);
    EXPECT_EQ(pushed.Capacity(), 2048);
    EXPECT_EQ(pushed.Length(), 1025);
    EXPECT_EQ(pushed[1023], 1023);
    EXPECT_EQ(pushed[1024], 7);
}

TEST(Wave, OutOfRangeIndexingReadsZeroAndLosesWrites) {
    Waveform w(4, 100.0);
    w[1] = 1.5;
    EXPECT_EQ(w[1], 1.5);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[5], 0.0);
    // A lost write must not surface in a later read at another bad index, so each one is followed
    // by a read elsewhere, once through the const access as well.
    w[0] = 5.0;
    EXPECT_EQ(w[-7], 0.0);
    w[0] = 5.0;
    const Waveform& cw = w;
    EXPECT_EQ(cw[99], 0.0);
    // Subtracting the first index, 1, from the smallest int would overflow, so the range check
    // must cope with this index.
    EXPECT_EQ(w[std::numeric_limits<int>::min()], 0.0);
    // The valid samples are untouched by the lost writes.
    EXPECT_EQ(w[1], 1.5);
    EXPECT_EQ(w[2], 0.0);
}

TEST(Wave, CopiesAreIndependent) {
    WaveDouble a = Ramp<WaveDouble>(3000, 10.0, 1);
    WaveDouble b(a);
    b[1] = -1;
    EXPECT_EQ(a[1], 1.0);
    WaveDouble c(1, 1.0, 0);
    // c starts with one block and first index 0, so assignment must replace its storage and its
    // numbering; the self-assignment after it must keep both.
    c = a;
    c = c;
    EXPECT_EQ(c.Length(), 3000);
    EXPECT_EQ(c.Capacity(), 3072);
    EXPECT_EQ(c.First(), 1);
    EXPECT_EQ(c[3000], 3000.0);
}

TEST(Wave, ConcatChecksTheRateAndTakesTheSecondRate) {
    const WaveShort a = Ramp<WaveShort>(3, 10000.0, 0);
    // A difference of 0.005 is accepted, whereas 10001 against 10000 below is refused. The first
    // index comes from the left operand, the rate from the right.
    const WaveShort b = Ramp<WaveShort>(2, 10000.005, 1);
    const WaveShort c = a.Concat(b);
    EXPECT_EQ(c.Length(), 5);
    EXPECT_EQ(c.First(), 0);
    EXPECT_DOUBLE_EQ(c.Rate(), 10000.005);
    const short expected[] = {1, 2, 3, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], expected[i]);

    EXPECT_EXIT(a.Concat(WaveShort(1, 10001.0, 0)), testing::ExitedWithCode(1), "^WaveShort: sample rate mismatch.\n$");
    EXPECT_EXIT(WaveDouble(1, 1, 0).Append(WaveDouble(1, 2, 0)), testing::ExitedWithCode(1),
                "^WaveDouble: sample rate mismatch.\n$");
    EXPECT_EXIT(WaveComplex(1, 1, 0).Concat(WaveComplex(1, 2, 0)), testing::ExitedWithCode(1),
                "^WaveComplex: sample rate mismatch.\n$");
}

TEST(Wave, AppendGrowsAndMayAppendItself) {
    WaveDouble a = Ramp<WaveDouble>(1000, 50.0, 1);
    a.Append(Ramp<WaveDouble>(24, 50.0, 0));
    EXPECT_EQ(a.Length(), 1024);
    EXPECT_EQ(a.Capacity(), 2048);  // a sum equal to the capacity takes a new buffer
    // Source and destination share a buffer that has to be replaced, since 1024 + 1024 reaches the
    // capacity of 2048. The old samples must stay readable until both halves are filled: a[2024]
    // repeats a[1000], and a[2048] repeats a[1024], which is 24.
    a.Append(a);
    EXPECT_EQ(a.Length(), 2048);
    EXPECT_EQ(a.Capacity(), 3072);
    EXPECT_EQ(a[1000], 1000.0);
    EXPECT_EQ(a[1001], 1.0);
    EXPECT_EQ(a[1024 + 1000], 1000.0);
    EXPECT_EQ(a[2048], 24.0);
    EXPECT_EQ(a.First(), 1);
    EXPECT_DOUBLE_EQ(a.Rate(), 50.0);
}

TEST(Wave, CutClampsItsStartAndCount) {
    const WaveShort w = Ramp<WaveShort>(20, 8000.0, 0);
    struct Case {
        int start, count, length, firstValue;
    };
    // A start outside the data, below or beyond it, falls back to the first sample: 23 with 20
    // samples still yields 10 values from 1. A negative count gives an empty result, and a count
    // too large stops at the end, so 15 with 10 leaves 5. The last case would overflow if start
    // and count were simply added.
    const Case cases[] = {
        {-5, 10, 10, 1}, {23, 10, 10, 1}, {0, -1, 0, 0}, {15, 10, 5, 16}, {4, 3, 3, 5}, {19, 1, 1, 20},
        {2, std::numeric_limits<int>::max(), 18, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.count);
        const WaveShort cut = w.Cut(c.start, c.count);
        EXPECT_EQ(cut.Length(), c.length);
        EXPECT_EQ(cut.First(), 0);
        EXPECT_DOUBLE_EQ(cut.Rate(), 8000.0);
        if (c.length > 0) {
            EXPECT_EQ(cut[0], c.firstValue);
        }
    }
    // A start is in the object's own numbering.
    const Waveform one(Ramp<WaveDouble>(5, 1, 1));
    // Here numbering begins at 1, so start 2 is the second sample and start 0 is raised to 1.
    EXPECT_EQ(one.Cut(2, 2)[1], 2.0);
    EXPECT_EQ(one.Cut(0, 2)[1], 1.0);
}

TEST(Wave, PrintWritesValuesWithBlanks) {
    struct Case {
        int count, start;
        const char* out;
    };
    const WaveDouble d = Ramp<WaveDouble>(4, 1, 1);
    // A count of -1 prints everything from the start on. Unlike Cut, Print does not wrap a start
    // past the end back to the beginning: start 5 of 4 samples prints nothing.
    const Case cases[] = {{-1, 1, "1 2 3 4 "}, {2, 2, "2 3 "}, {10, 3, "3 4 "}, {2, -9, "1 2 "}, {3, 5, ""}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        d.Print(c.count, c.start);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
    WaveComplex z(2, 1, 0);
    z[0] = Complex(0.5, -1);
    z[1] = Complex(1.0 / 3, 0);
    testing::internal::CaptureStdout();
    z.Print(-1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(0.5,-1) (0.333333,0) ");
    WaveShort s(2, 1, 0);
    // s[1] is never set, so the printed 0 also shows that new samples begin at zero.
    s[0] = -32768;
    testing::internal::CaptureStdout();
    s.Print(-1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-32768 0 ");
}

TEST(Wave, ToShortTruncatesAndKeepsTheLow16Bits) {
    const double inputs[] = {-1.7, 1.7, 32768.0, 40000.0, -32769.0, 65536.0 * 3 + 5, 1e300,
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    // The fraction is dropped, then multiples of 65536 are removed: 40000 - 65536 = -25536 and
    // -32769 + 65536 = 32767. The huge value, NaN and infinity give 0.
    const short expected[] = {-1, 1, -32768, -25536, 32767, 5, 0, 0, 0};
    WaveDouble d(9, 44100.0, 1);
    for (int i = 0; i < 9; ++i) d[i + 1] = inputs[i];
    const WaveShort s = d.ToShort();
    EXPECT_EQ(s.First(), 1);
    EXPECT_DOUBLE_EQ(s.Rate(), 44100.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s[i + 1], expected[i]) << inputs[i];
}

TEST(Wave, ConversionsKeepShapeAndValues) {
    WaveComplex z(3, 200.0, 1);
    z[1] = Complex(3, 4);
    z[2] = Complex(-1, 0);
    // The angle of this sample would be pi/4, but its magnitude is about 1.4e-7, so Phase reports
    // 0.
    z[3] = Complex(1e-7, 1e-7);
    const WaveDouble mag = z.Mag(), phase = z.Phase(), re = z.Real(), im = z.Imag();
    for (const WaveDouble* w : {&mag, &phase, &re, &im}) {
        EXPECT_EQ(w->Length(), 3);
        EXPECT_EQ(w->First(), 1);
        EXPECT_DOUBLE_EQ(w->Rate(), 200.0);
    }
    EXPECT_DOUBLE_EQ(mag[1], 5.0);
    EXPECT_DOUBLE_EQ(phase[2], std::acos(-1.0));
    EXPECT_EQ(phase[3], 0.0);  // magnitude below 1e-6
    EXPECT_EQ(re[1], 3.0);
    EXPECT_EQ(im[1], 4.0);

    Signal s(2, 16000.0);
    s[0] = -3;
    s[1] = 9;
    const Waveform w = SignalToWaveform(s);
    EXPECT_EQ(w.First(), 0);  // built from a converted signal, so it keeps first index 0
    EXPECT_EQ(w[0], -3.0);
    const ComplexWaveform cw = WaveformToComplex(w);
    EXPECT_EQ(cw[1].re, 9.0);
    EXPECT_EQ(cw[1].im, 0.0);
    EXPECT_EQ(WaveformToSignal(w)[1], 9);
    // The spectrum conversion yields the magnitude, 5 for (3, 4), while the complex one below
    // takes the real part, so its -1 keeps the sign.
    EXPECT_EQ(SpectrumToWaveform(z)[1], 5.0);
    EXPECT_EQ(ComplexToWaveform(z)[2], -1.0);
    EXPECT_EQ(s.ToComplex()[0].re, -3.0);
    EXPECT_EQ(w.ToComplex()[0].re, -3.0);
}

TEST(Wave, RolesHaveTheirFirstIndexAndSpectrumHalf) {
    EXPECT_EQ(Signal(1, 1).First(), 0);
    EXPECT_EQ(Waveform(1, 1).First(), 1);
    EXPECT_EQ(Spectrum(1, 1).First(), 0);
    EXPECT_EQ(ComplexWaveform(1, 1).First(), 1);
    // Half of 4097 rounds down to 2048, leaving indexes 0 to 2047; s[2048] is dropped and reads as
    // zero. The rate 0.5 is kept, hence the period 1 / 0.5 = 2.
    Spectrum s(4097, 0.5);
    s[2047] = Complex(1, 1);
    s[2048] = Complex(2, 2);
    const Spectrum half = s.Half();
    EXPECT_EQ(half.Length(), 2048);
    EXPECT_EQ(half[2047].re, 1.0);
    EXPECT_EQ(half[2048].re, 0.0);
    EXPECT_DOUBLE_EQ(half.Period(), 2.0);
}

}  // namespace
