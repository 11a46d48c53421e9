#pragma once
// Linear time-invariant systems as difference equations (LTISystem), cascades of them (LTIChain)
// and the designs: Butterworth low-pass, high-pass and band-pass cascades of second-order sections
// and a two-pole resonator. Frequencies are fractions of the sample rate (0.5 = half the rate).
//
// Lifecycle: design (or construct and fill num and den), then feed samples through Process; the
// delay line persists between calls until Clear or Reset. Systems are values: copies carry their
// coefficients and their current delay-line contents. Out-of-range chain indexing hands out one
// shared static empty system, so chains are for one thread.

#include "sigclass/complex.h"
#include "sigclass/signals.h"

namespace sigclass {

// y[n] = sum b_k w[n-k] with w[n] = x[n] - sum_{k>=1} a_k w[n-k] (direct form II).
class LTISystem {
public:
    // num of M + 1, den of N + 1 and state of max(M, N) + 1 zeros (rate 1, first index 0).
    LTISystem(int M, int N);
    LTISystem() : LTISystem(0, 0) {}  // outputs 0 for every input

    // Zeroes the delay line; returns its number of elements.
    int Clear();
    // One step of the difference equation.
    double Process(double x);
    // The complex response at frequency f; 100000 + 0i where the denominator is exactly 0.
    Complex Response(double f) const;

    WaveDouble num;    // b0 .. bM
    WaveDouble den;    // element 0 is never read (taken as 1); a1 .. aN
    WaveDouble state;  // w[0] .. w[L-1]
};

class LTIChain {
public:
    explicit LTIChain(int count);
    LTIChain(const LTIChain& other);
    LTIChain& operator=(const LTIChain& other);
    ~LTIChain();

    // Section i for 0 <= i < Count(); any other index gives a shared empty system.
    LTISystem& operator[](int i);
    int Count() const { return count; }

    void Reset();  // Clear on every section
    // x through the sections in order; 0.0 for an empty chain.
    double Process(double x);
    // The product of the section responses; 0 + 0i for an empty chain.
    Complex Response(double f) const;

private:
    LTISystem* sections;
    int count;
};

// The n left-half-plane poles of a Butterworth prototype of order 2n with positive imaginary part,
// through the bilinear transform, in order of increasing angle (first index 1, rate 1).
ComplexWaveform ButterworthPoles(double fc, int n);
// n second-order sections: a Butterworth low-pass of order 2n, unit gain at 0.
LTIChain LowPass(double fc, int n);
// n second-order sections: a Butterworth high-pass of order 2n, unit gain at 0.5.
LTIChain HighPass(double fc, int n);
// n (made even) second-order sections, unit gain at (lo + hi) / 2.
LTIChain BandPass(double lo, double hi, int n);
// A two-pole resonator at f with bandwidth bw, unit gain at 0.
LTISystem Resonator(double f, double bw);

}  // namespace sigclass
