/*
 * Transforms data in place: the complex routine reorders the points and then combines them in
 * stages of doubling size, and the real routine runs it on 2n samples taken as n complex points
 * before separating the true spectrum.
 */
#include "spectrofft.h"

#include <cmath>
#include <utility>

namespace strivo {

void SpectroComplexFft(float* values, int n) {
  float* v = values - 1;  // the steps count values from 1
  const int nn = 2 * n;
  int j = 1;
  for (int i = 1; i < nn; i += 2) {
    if (j > i) {
      std::swap(v[j], v[i]);
      std::swap(v[j + 1], v[i + 1]);
    }
    // Adds one to j from its top bit downwards: for n = 4, j takes 1, 5, 3, 7. Swapping only when
    // j > i exchanges each pair once.
    int m = n;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  int mmax = 2;
  while (nn > mmax) {
    const int istep = 2 * mmax;
    const double theta = 6.28318530717959 / mmax;
    const double wtemp = std::sin(0.5 * theta);
    // This is cos(theta) - 1, written with the half angle to keep its precision when theta is
    // small.
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (int m = 1; m < mmax; m += 2) {
      for (int i = m; i <= nn; i += istep) {
        const int k = i + mmax;
        const double tempr = wr * v[k] - wi * v[k + 1];
        const float tempi = static_cast<float>(wr * v[k + 1] + wi * v[k]);
        v[k] = static_cast<float>(v[i] - tempr);
        v[k + 1] = v[i + 1] - tempi;
        v[i] = static_cast<float>(v[i] + tempr);
        v[i + 1] = v[i + 1] + tempi;
      }
      const double old = wr;
      wr = old * wpr - wi * wpi + old;
      wi = wi * wpr + old * wpi + wi;
    }
    mmax = istep;
  }
}

void SpectroRealFft(float* values, int n) {
  SpectroComplexFft(values, n);
  float* v = values - 1;
  const double theta = 3.141592653589793 / n;
  const double c1 = 0.5, c2 = -0.5;
  const double wtemp = std::sin(0.5 * theta);
  const double wpr = -2.0 * wtemp * wtemp;
  const double wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  // Handles bins k and n - k together: for n = 8 the pairs are 1 and 7, 2 and 6, 3 and 5. Bin 4 is
  // already correct.
  for (int k = 1; k < n / 2; ++k) {
    const int i1 = 2 * k + 1, i2 = i1 + 1, i3 = 2 * n + 1 - 2 * k, i4 = i3 + 1;
    const double h1r = c1 * (v[i1] + v[i3]);
    const double h1i = c1 * (v[i2] - v[i4]);
    const double h2r = -c2 * (v[i2] + v[i4]);
    const double h2i = c2 * (v[i1] - v[i3]);
    v[i1] = static_cast<float>(h1r + wr * h2r - wi * h2i);
    v[i2] = static_cast<float>(h1i + wr * h2i + wi * h2r);
    v[i3] = static_cast<float>(h1r - wr * h2r + wi * h2i);
    v[i4] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
    const double old = wr;
    wr = old * wpr - wi * wpi + old;
    wi = wi * wpr + old * wpi + wi;
  }
  // Both end terms are real, so they share the first two floats; h1r keeps the old v[1] for the
  // difference.
  const float h1r = v[1];
  v[1] = h1r + v[2];
  v[2] = h1r - v[2];
}

}  // namespace strivo
