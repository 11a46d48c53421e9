#pragma once
// Complex numbers of the signal-class library: the element of WaveComplex arrays, the pole and
// response type of the filter design and the FFT arithmetic. A plain value, copied freely.
//
// The free functions (abs, arg, exp, sqrt and the operators) live beside the class so that
// argument-dependent lookup finds them without hiding the standard library's overloads.

#include <iosfwd>

namespace sigclass {

class Complex {
public:
    double re;  // real part
    double im;  // imaginary part

    // Leaves both parts unset; arrays of Complex are zero-filled by their owner.
    Complex() {}
    Complex(double re, double im) : re(re), im(im) {}

    double Re() const { return re; }
    double Im() const { return im; }

    Complex& operator+=(const Complex& b);
    Complex& operator-=(const Complex& b);
    Complex& operator*=(const Complex& b);
    // Division by an exact zero (squared magnitude 0.0) writes "Complex: division by zero." on
    // standard error and ends the program with status 1.
    Complex& operator/=(const Complex& b);
};

Complex operator+(const Complex& a, const Complex& b);
Complex operator-(const Complex& a, const Complex& b);
Complex operator*(const Complex& a, const Complex& b);
Complex operator/(const Complex& a, const Complex& b);

double abs(const Complex& z);
// atan2(im, re); 0 for an exact zero.
double arg(const Complex& z);
Complex exp(const Complex& z);
// The principal square root.
Complex sqrt(const Complex& z);

// "(re,im)" in the stream's current floating-point format.
std::ostream& operator<<(std::ostream& os, const Complex& z);
// Reads "(re,im)", "(re)" or a bare number; malformed input sets the fail state. The value read
// so far is stored in every case.
std::istream& operator>>(std::istream& is, Complex& z);

}  // namespace sigclass
