#pragma once
// The spectrogram's settings (rate, bandwidth, time per column, dynamic range, colour map) and
// what follows from them: window length, column step, columns per capture buffer and the buffer
// length. No window, no sound.

namespace strivo {

struct SpectrogramSettings {
  int rate = 16000;      // Hz
  int bandwidth = 300;   // Hz: 300 wideband, 45 narrowband
  int tenths = 20;       // time per pixel column, tenths of a millisecond
  int range = 50;        // displayed dynamic range, dB
  int colourmap = 0;     // 0 grey, 1 heat
  bool operator==(const SpectrogramSettings&) const = default;
};

struct DerivedSettings {
  int winlen = 0;      // analysis window length, samples
  int step = 0;        // samples per column
  int columns = 0;     // columns per capture buffer, a multiple of 8
  int bufsamples = 0;  // samples per capture buffer (columns x step)
};

// winlen = trunc(rate x 1.6 / bandwidth); step = tenths x rate / 10000; columns = (rate / 10) /
// step raised to a multiple of 8; bufsamples = columns x step (integer arithmetic throughout).
// Settings outside the configuration dialog's choices are brought to the nearest safe value
// (window 1..800 samples, step at least 1).
DerivedSettings Derive(const SpectrogramSettings& s);

}  // namespace strivo
