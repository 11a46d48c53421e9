#pragma once
// The spectrogram's analysis: one captured frame into its envelope, its decibel levels and the
// top of its colour scale (AnalyseFrame), and the background thread that takes captured frames
// from the ring, newest first (AnalysisThread).
//
// Lifecycle: the spectrogram window starts the thread on Start and stops it (stop flag, then
// join) before its settings reset the ring and when it is destroyed; the thread sleeps while it
// finds no captured frame and wakes on FrameRing::Notify.

#include <thread>
#include <vector>

#include "framering.h"

namespace strivo {

// Keeps the Hamming window of the last window length it was asked for.
class FrameAnalyser {
 public:
  // Analyses `frame` in place and moves the ring's peak and floor (the running level scale).
  void AnalyseFrame(SpectrogramFrame& frame, FrameRing& ring);
  int windowLength() const { return static_cast<int>(window_.size()); }
  // How many times a new window was computed.
  int windowsMade() const { return windowsMade_; }

 private:
  std::vector<double> window_;
  int windowsMade_ = 0;
  std::vector<float> x_;
};

// The newest captured slot at or before the write index, searching backwards through the whole
// ring; -1 when none.
int FindCaptured(const FrameRing& ring);

// Takes a captured slot for analysis: true when this caller now owns it.
bool TakeSlot(SpectrogramFrame& frame);

class AnalysisThread {
 public:
  explicit AnalysisThread(FrameRing& ring) : ring_(ring) {}
  ~AnalysisThread() { Stop(); }
  AnalysisThread(const AnalysisThread&) = delete;
  AnalysisThread& operator=(const AnalysisThread&) = delete;

  // Clears the stop flag and starts the thread (below normal priority) when none runs.
  void Start();
  // Sets the stop flag and waits for the thread to finish its frame and end.
  void Stop();
  bool running() const { return thread_.joinable(); }

 private:
  void Run();

  FrameRing& ring_;
  std::thread thread_;
};

}  // namespace strivo
