#include "spectrum.h"

#include "signalmath/realfft.h"

namespace brisko {

void preparedSpectrum(const std::int16_t* s, int n, bool preEmphasis, float* x) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += s[i];
  const double mean = sum / n;
  if (preEmphasis) {
    for (int i = 0; i < n - 1; ++i) x[i] = static_cast<float>((s[i + 1] - mean) - 0.95 * (s[i] - mean));
    x[n - 1] = 0;
  } else {
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(s[i] - mean);
  }
  signalmath::RealFft(x, n / 2, 1);
  x[1] = 0;  // bin 0 is the DC term with no imaginary part
}

}  // namespace brisko
