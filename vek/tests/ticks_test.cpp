#include <gtest/gtest.h>

#include <cmath>

#include "vek/axis.h"

namespace {

std::vector<std::string> values(const vekticks& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.count(); ++i) out.push_back(veknumtext(t.mantissa[i], t.exponent[i]));
    return out;
}

TEST(Numbers, TextWidthAndExponents) {
    struct Case {
        long long m;
        int e;
        const char* text;
        int normexp;
        int si;
        char letter;
    } cases[] = {
        {5, -2, "0.05", -2, -3, 'm'},  {25, 2, "2500", 3, 3, 'k'},     {0, 0, "0", 0, 0, 0},
        {-15, -1, "-1.5", 0, 0, 0},    {123, -1, "12.3", 1, 0, 0},     {1, -3, "0.001", -3, -3, 'm'},
        {2, 4, "20000", 4, 3, 'k'},    {1, -20, "0.00000000000000000001", -20, -18, 'a'},
        {3, 14, "300000000000000", 14, 12, 'T'}, {7, 6, "7000000", 6, 6, 'M'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(veknumtext(c.m, c.e), c.text);
        EXPECT_EQ(veknumwidth(c.m, c.e), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(veknormexp(c.m, c.e), c.normexp) << c.text;
        char letter = 'x';
        EXPECT_EQ(veksiprefix(c.m, c.e, &letter), c.si) << c.text;
        EXPECT_EQ(letter, c.letter) << c.text;
    }
}

TEST(Numbers, ExponentOfExactPowers) {
    EXPECT_EQ(vekexpof(1e-6), -6);
    EXPECT_EQ(vekexpof(1000), 3);
    EXPECT_EQ(vekexpof(999.9), 2);
    EXPECT_EQ(vekexpof(1), 0);
    EXPECT_EQ(vekexpof(0.3), -1);
}

TEST(Ticks, LinearStepsAndRanks) {
    vekticks t;
    veklinticks(t, 0, 10, 1, 0);
    veklinrank(t);
    vekrankorder(t);
    EXPECT_EQ(values(t), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
    EXPECT_EQ(t.rank, (std::vector<int>{10000, 0, 0, 0, 0, 2}));
    EXPECT_EQ(t.order, (std::vector<int>{0, 5, 1, 2, 3, 4}));

    struct Case {
        double a, b, ds;
        int integer;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 1, 0.1, 0, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {0, 3, 0.3, 1, {"0", "1", "2", "3"}},                 // integer data: ds raised to 0.9, step 1
        {0.001, 0.004, 0.0003, 0, {"0.001", "0.0015", "0.002", "0.0025", "0.003", "0.0035", "0.004"}},
        {-7, 7, 3, 0, {"-5", "0", "5"}},
        {1e10, 1e10 + 4, 1, 0, {"10000000000", "10000000002", "10000000004"}},  // far from zero, exact
        {0, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        vekticks u;
        veklinticks(u, c.a, c.b, c.ds, c.integer);
        EXPECT_EQ(values(u), c.expected) << c.a << ".." << c.b;
    }
}

TEST(Ticks, LogarithmicDecadesMantissasAndSubdivisions) {
    vekticks d;
    veklogticks(d, 20, 20000, 3, 0);
    veklogrank(d);
    vekrankorder(d);
    EXPECT_EQ(values(d), (std::vector<std::string>{"100", "1000", "10000"}));
    EXPECT_EQ(d.order[0], 1);  // 1000 ranks highest

    vekticks m;
    veklogticks(m, 20, 600, 1.5, 0);
    EXPECT_EQ(values(m), (std::vector<std::string>{"20", "50", "100", "200", "500"}));
    vekticks f;
    veklogticks(f, 3, 9, 1.2, 0);
    EXPECT_EQ(values(f), (std::vector<std::string>{"4", "6", "8"}));
    vekticks below1;
    veklogticks(below1, 0.05, 0.3, 1.5, 0);  // a partial decade below 1 keeps its ticks
    EXPECT_EQ(values(below1), (std::vector<std::string>{"0.05", "0.1", "0.2"}));

    vekticks narrow;
    veklogticks(narrow, 1, 1.5, 1.02, 0);
    ASSERT_GE(narrow.count(), 3);
    for (int i = 0; i < narrow.count(); ++i) {
        const double v = narrow.mantissa[i] * std::pow(10.0, narrow.exponent[i]);
        EXPECT_GE(v, 1 - 1e-12);
        EXPECT_LE(v, 1.5 + 1e-12);
        if (i > 0) {
            EXPECT_GT(v, narrow.mantissa[i - 1] * std::pow(10.0, narrow.exponent[i - 1]));
        }
    }
}

TEST(Ticks, ListHoldsTwoHundred) {
    vekticks t;
    veklinticks(t, 0, 1000, 1, 0);  // 501 multiples of 2 wanted
    EXPECT_EQ(t.count(), vekticks::capacity);
    EXPECT_EQ(vekaddtick(t, 7, 0), 1);
    vekticks u;
    EXPECT_EQ(vekaddtick(u, 500, -2), 0);
    EXPECT_EQ(u.mantissa[0], 5);
    EXPECT_EQ(u.exponent[0], 0);
    EXPECT_EQ(vekaddtick(u, 5, 0), 1);  // equal to the last one
}

}  // namespace

namespace {

TEST(Labels, CloserLabelsOnlyWhenWideGapsPlaceAtMostOne) {
    // Two one-figure labels, each R wide; pass A and B need gaps of 2R, pass C of R / 2.
    struct Case {
        double distance;
        int labelled;
    } cases[] = {{4, 2}, {2, 2}, {1, 1}};
    for (const Case& c : cases) {
        vekticks t;
        vekaddtick(t, 1, 0);
        vekaddtick(t, 2, 0);
        t.position = {0, c.distance};
        veklinrank(t);
        vekrankorder(t);
        const std::string multiplier = veklabels(t, 1.0, {{-10, 10}}, nullptr);
        EXPECT_EQ(multiplier, "");
        const int labelled = (t.prefix[0] >= 0) + (t.prefix[1] >= 0);
        EXPECT_EQ(labelled, c.labelled) << c.distance;
    }
}

TEST(Labels, SingleTickIsLabelledWithoutReadingPastTheList) {
    vekticks t;
    vekaddtick(t, 5, 3);
    t.position = {1};
    veklinrank(t);
    vekrankorder(t);
    EXPECT_EQ(veklabels(t, 0.1, {{0, 2}}, "V"), "kV");
    EXPECT_EQ(t.prefix[0], 0);
    EXPECT_EQ(veknumtext(t.labelmantissa[0], t.labelexponent[0]), "5");
    vekticks none;
    EXPECT_EQ(veklabels(none, 0.1, {{0, 2}}, nullptr), "");
}

}  // namespace
