// brisko's settings from outside: six profile values of any size made safe by sanitised(), and the
// Options dialog's texts read by applyOptionFields(); then one buffer analysed with the result and
// its readouts, as the analysis pane does. Aborts when a value leaves its documented range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis.h"
#include "optionrules.h"
#include "settings.h"

using namespace brisko;

namespace {

void requireUsable(const Settings& s) {
  const bool powerOfTwo = s.FFTSize > 0 && (s.FFTSize & (s.FFTSize - 1)) == 0;
  if (s.SampleRate < kMinSampleRate || s.SampleRate > kMaxSampleRate || !powerOfTwo || s.FFTSize < kMinFftSize ||
      s.FFTSize > kMaxFftSize || (s.PreEmp != 0 && s.PreEmp != 1) || s.Channels < ChannelLeft ||
      s.Channels > ChannelBoth || s.DBRange < kMinDbRange || s.DBRange > kMaxDbRange || s.DType < Spectrum ||
      s.DType > AuditoryFilterbank)
    std::abort();
}

bool same(const Settings& a, const Settings& b) {
  return a.SampleRate == b.SampleRate && a.FFTSize == b.FFTSize && a.PreEmp == b.PreEmp &&
         a.Channels == b.Channels && a.DBRange == b.DBRange && a.DType == b.DType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Settings stored;
  stored.SampleRate = in.ConsumeIntegral<int>();
  stored.FFTSize = in.ConsumeIntegral<int>();
  stored.PreEmp = in.ConsumeIntegral<int>();
  stored.Channels = in.ConsumeIntegral<int>();
  stored.DBRange = in.ConsumeIntegral<int>();
  stored.DType = in.ConsumeIntegral<int>();
  Settings s = sanitised(stored);
  requireUsable(s);
  if (!same(sanitised(s), s)) std::abort();  // safe values pass unchanged
  if (!same(applyOptionFields(optionFieldsFor(s), s), sanitised(applyOptionFields(optionFieldsFor(s), s))))
    std::abort();

  if (in.ConsumeBool()) {
    OptionFields f;
    f.channel = in.ConsumeIntegralInRange<int>(ChannelLeft, ChannelBoth);  // radio buttons
    f.maxFrequency = in.ConsumeRandomLengthString(24);
    f.frameRate = in.ConsumeRandomLengthString(24);
    f.range = in.ConsumeRandomLengthString(24);
    f.preEmphasis = in.ConsumeBool();
    f.graph = in.ConsumeRandomLengthString(24);
    s = applyOptionFields(f, s);
    requireUsable(s);
  }

  // One captured buffer: the rest of the input, repeated to FFTSize samples.
  static Analysis analysis;
  analysis.reset();
  const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
  std::vector<std::int16_t> samples(static_cast<std::size_t>(s.FFTSize));
  for (std::size_t i = 0; i + 1 < rest.size() && i / 2 < samples.size(); i += 2)
    samples[i / 2] = static_cast<std::int16_t>(rest[i] | rest[i + 1] << 8);
  for (std::size_t i = rest.size() / 2; i < samples.size() && rest.size() >= 2; ++i)
    samples[i] = samples[i % (rest.size() / 2)];
  analysis.run(samples.data(), s);
  analysis.run(samples.data(), s);
  analysis.peakReadout(s);
  const int width = rest.empty() ? 0 : rest[0] * 4;
  for (int x : {-1, 0, width / 2, width - 1, width}) analysis.mouseReadout(x, width, s);
  return 0;
}
