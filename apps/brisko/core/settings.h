#pragma once
// brisko's analysis settings: one value object that the application holds for the whole run and that
// the document, both views and the printout read. The profile section "Setting" fills it at start-up
// and receives it at exit; the Options dialog is the only other place that changes it.

#include <string>

namespace brisko {

// Analysis types, in the order of the Options dialog's "Graph" list.
enum DisplayType { Spectrum = 0, Cepstrum = 1, SmoothedSpectrum = 2, Filterbank = 3, AuditoryFilterbank = 4 };

// Channel choice: the waveform pane shows the left, the right or both channels; analysis uses the
// right channel for ChannelRight and the left one otherwise.
enum ChannelChoice { ChannelLeft = 1, ChannelRight = 2, ChannelBoth = 3 };

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 44100;
constexpr int kMinFftSize = 128;
constexpr int kMaxFftSize = 16384;
constexpr int kMinDbRange = 10;
constexpr int kMaxDbRange = 100;

struct Settings {
  int SampleRate = 11025;  // Hz
  int FFTSize = 1024;      // frames per capture buffer and transform length, a power of two
  int PreEmp = 1;          // 0/1
  int Channels = ChannelLeft;
  int DBRange = 50;        // dB shown from top to bottom of the analysis pane
  int DType = Cepstrum;    // the value a first run (no profile) starts with

  // The analysis channel: right for ChannelRight, left for the others.
  bool analysesRight() const { return Channels == ChannelRight; }
};

// The values brought into the ranges that the Options dialog enforces, so that values from a damaged
// profile cannot break the transforms or the drawing: SampleRate 8000..44100, FFTSize the power of two
// nearest its value within 128..16384, DBRange 10..100, Channels 1..3, DType 0..4, PreEmp 0 or 1.
Settings sanitised(Settings s);

// The power of two nearest `target`, the larger one on a tie, never below 128 and at most 16384.
int nearestFftSize(long long target);

// Frequency of analysis bin `bin` in Hz.
inline double binHz(const Settings& s, double bin) { return bin * s.SampleRate / s.FFTSize; }

}  // namespace brisko
