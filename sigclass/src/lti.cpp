#include "sigclass/lti.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sigclass {

LTISystem::LTISystem(int M, int N)
    : num(M + 1, 1.0, 0), den(N + 1, 1.0, 0), state(std::max(M, N) + 1, 1.0, 0) {}

int LTISystem::Clear() {
    for (int k = 0; k < state.Length(); ++k) state[k] = 0.0;
    return state.Length();
}

double LTISystem::Process(double x) {
    double* w = state.Data();
    const int L = state.Length();
    // Coefficients past the delay line would have no sample to weigh.
    const int N = std::min(den.Length(), L);
    const int M = std::min(num.Length(), L);
    const double* a = den.Data();
    const double* b = num.Data();
    for (int k = L - 1; k >= 1; --k) w[k] = w[k - 1];
    w[0] = x;
    for (int k = 1; k < N; ++k) w[0] -= a[k] * w[k];
    double y = 0.0;
    for (int k = 0; k < M; ++k) y += b[k] * w[k];
    return y;
}

Complex LTISystem::Response(double f) const {
    const Complex z = exp(Complex(0.0, -2.0 * std::numbers::pi * f));
    Complex power(1.0, 0.0);
    Complex top(0.0, 0.0);
    Complex bottom(1.0, 0.0);
    const int L = state.Length();
    for (int k = 0; k < L; ++k) {
        top += Complex(num[k], 0.0) * power;
        if (k >= 1) bottom += Complex(den[k], 0.0) * power;
        power *= z;
    }
    if (abs(bottom) == 0.0) return Complex(100000.0, 0.0);
    return top / bottom;
}

LTIChain::LTIChain(int n) : sections(new LTISystem[std::max(n, 0)]), count(std::max(n, 0)) {}

LTIChain::LTIChain(const LTIChain& other) : sections(new LTISystem[other.count]), count(other.count) {
    std::copy(other.sections, other.sections + count, sections);
}

LTIChain& LTIChain::operator=(const LTIChain& other) {
    if (this == &other) return *this;
    LTISystem* copy = new LTISystem[other.count];
    std::copy(other.sections, other.sections + other.count, copy);
    delete[] sections;
    sections = copy;
    count = other.count;
    return *this;
}

LTIChain::~LTIChain() { delete[] sections; }

LTISystem& LTIChain::operator[](int i) {
    if (i >= 0 && i < count) return sections[i];
    static LTISystem empty(0, 0);
    return empty;
}

void LTIChain::Reset() {
    for (int i = 0; i < count; ++i) sections[i].Clear();
}

double LTIChain::Process(double x) {
    if (count == 0) return 0.0;
    for (int i = 0; i < count; ++i) x = sections[i].Process(x);
    return x;
}

Complex LTIChain::Response(double f) const {
    if (count == 0) return Complex(0.0, 0.0);
    Complex h(1.0, 0.0);
    for (int i = 0; i < count; ++i) h *= sections[i].Response(f);
    return h;
}

ComplexWaveform ButterworthPoles(double fc, int n) {
    ComplexWaveform poles(n, 1.0);
    const double t = std::tan(std::numbers::pi * fc);
    for (int k = 1; k <= n; ++k) {
        const double theta = (2.0 * n + 2.0 * k - 1.0) * std::numbers::pi / (4.0 * n);
        const double d = 1.0 - 2.0 * t * std::cos(theta) + t * t;
        poles[k] = Complex((1.0 - t * t) / d, 2.0 * t * std::sin(theta) / d);
    }
    return poles;
}

namespace {

// A second-order section with the pole pair p, p*; numerator left for the design to fill.
LTISystem PoleSection(const Complex& p) {
    LTISystem s(2, 2);
    s.den[1] = -2.0 * p.re;
    s.den[2] = p.re * p.re + p.im * p.im;
    return s;
}

// Numerator (b0, b1, b2) scaled to unit gain at frequency f.
void SetNumeratorUnitAt(LTISystem& s, double b0, double b1, double b2, double f) {
    s.num[0] = b0;
    s.num[1] = b1;
    s.num[2] = b2;
    const double g = abs(s.Response(f));
    for (int k = 0; k < 3; ++k) s.num[k] = s.num[k] / g;
}

}  // namespace

LTIChain LowPass(double fc, int n) {
    const ComplexWaveform poles = ButterworthPoles(fc, n);
    LTIChain chain(n);
    for (int i = 0; i < n; ++i) {
        LTISystem s = PoleSection(poles[i + 1]);
        const double g = (1.0 + s.den[1] + s.den[2]) / 4.0;
        s.num[0] = g;
        s.num[1] = 2.0 * g;
        s.num[2] = g;
        chain[i] = s;
    }
    return chain;
}

LTIChain HighPass(double fc, int n) {
    const ComplexWaveform poles = ButterworthPoles(0.5 - fc, n);
    LTIChain chain(n);
    for (int i = 0; i < n; ++i) {
        const Complex p = poles[i + 1];
        LTISystem s = PoleSection(Complex(-p.re, p.im));
        SetNumeratorUnitAt(s, 1.0, -2.0, 1.0, 0.5);
        chain[i] = s;
    }
    return chain;
}

LTIChain BandPass(double lo, double hi, int n) {
    if (n > 0 && n % 2 == 1) ++n;
    const int half = std::max(n, 0) / 2;
    const ComplexWaveform proto = ButterworthPoles(hi - lo, half);
    const double alpha = std::cos(std::numbers::pi * (hi + lo)) / std::cos(std::numbers::pi * (hi - lo));
    LTIChain chain(n);
    for (int s = 1; s <= half; ++s) {
        const Complex p = proto[s];
        const Complex onePlus = Complex(1.0, 0.0) + p;
        const Complex A = Complex(0.5 * alpha, 0.0) * onePlus;
        const Complex B = sqrt(Complex(0.25 * alpha * alpha, 0.0) * onePlus * onePlus - p);
        const Complex pair[2] = {A + B, A - B};
        for (int j = 0; j < 2; ++j) {
            LTISystem sec = PoleSection(pair[j]);
            SetNumeratorUnitAt(sec, 1.0, 0.0, -1.0, (lo + hi) / 2.0);
            chain[2 * s - 2 + j] = sec;
        }
    }
    return chain;
}

LTISystem Resonator(double f, double bw) {
    const double r = 1.0 - std::numbers::pi * bw;
    LTISystem s(0, 2);
    s.den[1] = -2.0 * r * std::cos(2.0 * std::numbers::pi * f);
    s.den[2] = r * r;
    s.num[0] = 1.0;
    s.num[0] = 1.0 / abs(s.Response(0.0));
    return s;
}

}  // namespace sigclass
