#include "sigclass/complex.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace sigclass {

namespace {

[[noreturn]] void divisionByZero() {
    std::fputs("Complex: division by zero.\n", stderr);
    std::exit(1);
}

Complex quotient(const Complex& a, const Complex& b) {
    const double d = b.im * b.im + b.re * b.re;
    if (d == 0.0) divisionByZero();
    return Complex((b.im * a.im + b.re * a.re) / d, (b.re * a.im - b.im * a.re) / d);
}

}  // namespace

Complex& Complex::operator+=(const Complex& b) {
    re += b.re;
    im += b.im;
    return *this;
}

Complex& Complex::operator-=(const Complex& b) {
    re -= b.re;
    im -= b.im;
    return *this;
}

Complex& Complex::operator*=(const Complex& b) {
    *this = *this * b;
    return *this;
}

Complex& Complex::operator/=(const Complex& b) {
    *this = quotient(*this, b);
    return *this;
}

Complex operator+(const Complex& a, const Complex& b) { return Complex(a.re + b.re, a.im + b.im); }
Complex operator-(const Complex& a, const Complex& b) { return Complex(a.re - b.re, a.im - b.im); }
Complex operator*(const Complex& a, const Complex& b) {
    return Complex(a.re * b.re - a.im * b.im, b.re * a.im + b.im * a.re);
}
Complex operator/(const Complex& a, const Complex& b) { return quotient(a, b); }

double abs(const Complex& z) { return std::sqrt(z.im * z.im + z.re * z.re); }

double arg(const Complex& z) {
    if (z.re == 0.0 && z.im == 0.0) return 0.0;
    return std::atan2(z.im, z.re);
}

Complex exp(const Complex& z) {
    const double m = std::exp(z.re);
    return Complex(m * std::cos(z.im), m * std::sin(z.im));
}

Complex sqrt(const Complex& z) {
    const double m = abs(z);
    if (m == 0.0) return Complex(0.0, 0.0);
    const double e = std::sqrt((m + std::fabs(z.re)) / 2.0);
    const double q = z.im / (2.0 * e);
    if (z.re > 0.0) return Complex(e, q);
    if (z.im >= 0.0) return Complex(q, e);
    return Complex(-q, -e);
}

std::ostream& operator<<(std::ostream& os, const Complex& z) {
    return os << '(' << z.re << ',' << z.im << ')';
}

std::istream& operator>>(std::istream& is, Complex& z) {
    double re = 0.0;
    double im = 0.0;
    char c = 0;
    is >> c;
    if (is && c == '(') {
        is >> re >> c;
        if (is && c == ',') is >> im >> c;
        if (!is || c != ')') is.clear(std::ios::failbit);
    } else if (is) {
        is.putback(c);
        is >> re;
    }
    z = Complex(re, im);
    return is;
}

}  // namespace sigclass
