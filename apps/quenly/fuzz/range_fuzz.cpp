// quenly's pitch range from outside: the three profile values of any size made safe by
// sanitizeRange(), the preferences dialog's OK, then the axis and grid of the pitch view and the
// tracker fed with the rest of the input. Aborts when a range or a height leaves its bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pitchrange.h"
#include "pitchscale.h"
#include "pitchtracker.h"

using namespace quenly;

namespace {

void requireUsable(const PitchRange& r) {
  if (r.lofreq < kLoFreqMin || r.lofreq > kLoFreqMax || r.hifreq < kHiFreqMin || r.hifreq > kHiFreqMax ||
      r.lofreq >= r.hifreq || (r.logscale != 0 && r.logscale != 1))
    std::abort();
}

void requireOnAxis(double f, int h, const PitchRange& r) {
  const int y = PitchToY(f, h, r);
  if (y < -1 || (y >= 0 && y >= h)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  PitchRange stored;
  stored.lofreq = in.ConsumeIntegral<int>();
  stored.hifreq = in.ConsumeIntegral<int>();
  stored.logscale = in.ConsumeIntegral<int>();
  PitchRange range = sanitizeRange(stored);
  requireUsable(range);

  if (in.ConsumeBool()) {
    // The dialog's fields are validated to its ranges before OK.
    const int from = in.ConsumeIntegralInRange(kLoFreqMin, kLoFreqMax);
    const int to = in.ConsumeIntegralInRange(kHiFreqMin, kHiFreqMax);
    range = applyPreferences(range, from, to, in.ConsumeIntegralInRange(0, 1));
    requireUsable(range);
  }

  const int h = in.ConsumeIntegralInRange(-4, 4000);
  for (int step : {50, 100})
    for (const GridLine& line : gridLines(step, h, range))
      if (line.y < 0 || line.y >= h) std::abort();
  requireOnAxis(in.ConsumeFloatingPoint<double>(), h, range);

  // The tracker reads the stored range as it is and one capture buffer from the rest.
  PitchTracker tracker;
  tracker.setRange(stored);
  requireUsable(tracker.range());
  const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
  std::vector<std::int16_t> buffer(kBufferFrames);
  for (std::size_t i = 0; i < buffer.size() && !rest.empty(); ++i) {
    const std::size_t at = (2 * i) % rest.size();
    buffer[i] = static_cast<std::int16_t>(rest[at] | rest[(at + 1) % rest.size()] << 8);
  }
  tracker.AnalyseBuffer(buffer.data(), 0);
  const Track smooth = SmoothTrack(tracker.track(0));
  for (double f : smooth) {
    if (!std::isfinite(f) || f < 0) std::abort();
    requireOnAxis(f, h, tracker.range());
  }
  return 0;
}
