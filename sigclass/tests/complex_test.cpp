#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "sigclass/complex.h"

using sigclass::Complex;

namespace {

void ExpectNear(const Complex& got, double re, double im) {
    EXPECT_NEAR(got.re, re, 1e-12);
    EXPECT_NEAR(got.im, im, 1e-12);
}

TEST(Complex, ArithmeticAndCompoundForms) {
    const Complex a(1, 2), b(3, -1);
    ExpectNear(a * b, 5, 5);
    ExpectNear(Complex(5, 5) / b, 1, 2);
    ExpectNear(a + b, 4, 1);
    ExpectNear(a - b, -2, 3);
    Complex c = a;
    c *= b;
    ExpectNear(c, 5, 5);
    c /= b;
    ExpectNear(c, 1, 2);
    c += b;
    c -= a;
    ExpectNear(c, 3, -1);
    ExpectNear(Complex(1, 1) / Complex(1e-100, 0), 1e100, 1e100);
}

TEST(Complex, DivisionByZeroEndsTheProgram) {
    EXPECT_EXIT(Complex(1, 1) / Complex(0, 0), testing::ExitedWithCode(1), "^Complex: division by zero.\n$");
    // The squared magnitude underflows to 0.0, so this divisor counts as zero.
    EXPECT_EXIT(Complex(1, 1) / Complex(1e-200, 0), testing::ExitedWithCode(1), "division by zero");
    EXPECT_EXIT({ Complex c(1, 1); c /= Complex(0, 0); }, testing::ExitedWithCode(1), "division by zero");
}

TEST(Complex, ArgAbsExpSqrt) {
    struct Case {
        Complex z;
        double sre, sim;
    };
    const Case roots[] = {{{-4, 0}, 0, 2}, {{-3, -4}, 1, -2}, {{3, 4}, 2, 1}, {{0, 0}, 0, 0}, {{0, -2}, 1, -1}};
    for (const Case& c : roots) {
        SCOPED_TRACE(testing::Message() << c.z);
        ExpectNear(sqrt(c.z), c.sre, c.sim);
    }
    EXPECT_EQ(arg(Complex(0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(arg(Complex(-1, 0)), std::numbers::pi);
    EXPECT_DOUBLE_EQ(arg(Complex(0, -1)), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(abs(Complex(3, -4)), 5.0);
    ExpectNear(exp(Complex(std::log(2.0), std::numbers::pi / 2)), 0, 2);
}

TEST(Complex, WritesInTheStreamFormat) {
    std::ostringstream os;
    os << Complex(0.25, -3) << ' ' << Complex(1.0 / 3, 2e7);
    EXPECT_EQ(os.str(), "(0.25,-3) (0.333333,2e+07)");
}

TEST(Complex, ReadsThreeFormsAndFailsOnMalformedInput) {
    struct Case {
        const char* text;
        bool ok;
        double re, im;
    };
    const Case cases[] = {
        {"(2.5)", true, 2.5, 0},    {"7", true, 7, 0},          {" ( 1 , 2 ) ", true, 1, 2},
        {"(1,2", false, 1, 2},      {"(1;2)", false, 1, 0},     {"(1,2]", false, 1, 2},
        {"-3.5e1", true, -35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        Complex z(99, 99);
        in >> z;
        EXPECT_EQ(!in.fail(), c.ok);
        EXPECT_EQ(z.re, c.re);
        EXPECT_EQ(z.im, c.im);
    }
    std::istringstream two("(1,2) 3");
    Complex a(0, 0), b(0, 0);
    two >> a >> b;
    ASSERT_TRUE(two);
    ExpectNear(a, 1, 2);
    ExpectNear(b, 3, 0);
}

}  // namespace
