/*
 * Runs the spectrum analysis of captured frames on a thread of its own. The loop in Run finds a
 * captured slot, claims it through its flags, has AnalyseFrame fill in the levels, then publishes
 * the result, and sleeps on the ring's work counter when nothing waits. The ring's peak and floor
 * carry over from frame to frame, so a frame's top depends on the frames analysed before it.
 */
#include "frameanalysis.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "spectrofft.h"

namespace strivo {

void FrameAnalyser::AnalyseFrame(SpectrogramFrame& frame, FrameRing& ring) {
  const int n = std::clamp(static_cast<int>(frame.winlen), 1, kMaxWindow);
  if (static_cast<int>(window_.size()) != n) {
    window_.resize(n);
    const double pi = 3.14159265358979323846;
    // A Hamming window, kept until the length changes; a length of 1 would divide by zero, hence
    // the constant.
    for (int i = 0; i < n; ++i) window_[i] = n > 1 ? 0.54 - 0.46 * std::cos(2 * pi * i / (n - 1)) : 1.0;
    ++windowsMade_;
  }

  const int step = std::clamp(static_cast<int>(frame.step), 0, n);
  // The extremes start inverted, so a step of 0 leaves minimum above maximum.
  std::int32_t lo = 32768, hi = -32768;
  for (int i = 0; i < step; ++i) {
    lo = std::min<std::int32_t>(lo, frame.samples[i]);
    hi = std::max<std::int32_t>(hi, frame.samples[i]);
  }
  frame.minimum = lo;
  frame.maximum = hi;

  // The shortest of three transform lengths that holds the window, the rest zero-padded: 85
  // samples take 256 points and 128 bins, 784 take 1024 and 512.
  const int m = n <= 256 ? 256 : n <= 512 ? 512 : 1024;
  x_.assign(m, 0.0f);
  // Pre-emphasis needs the previous sample, so the loop starts at 1 and x_[0] stays 0.
  for (int i = 1; i < n; ++i)
    x_[i] = static_cast<float>((frame.samples[i] - 0.95f * frame.samples[i - 1]) * window_[i]);
  frame.bins = m / 2;
  SpectroRealFft(x_.data(), m / 2);

  float framemax = -100.0f;
  for (int k = 0; k < frame.bins; ++k) {
    const double re = x_[2 * k], im = x_[2 * k + 1];
    const double p = (re * re + im * im) / m;
    // The threshold keeps log10 away from zero and meets the -100 dB floor exactly.
    frame.levels[k] = p >= 1e-10 ? static_cast<float>(10.0 * std::log10(p)) : -100.0f;
    framemax = std::max(framemax, frame.levels[k]);
  }
  frame.framemax = framemax;

  // Peak sinks and floor rises slightly per frame, but a new extreme moves either at once. Top
  // stays at least 20 dB above floor: peak 30 and floor 25 give 45. The separate loads and stores
  // rely on one analyser per ring at a time.
  float peak = ring.peak.load(std::memory_order_relaxed) - 0.001f;
  float floor = ring.floor.load(std::memory_order_relaxed) + 0.005f;
  if (framemax > peak) peak = framemax;
  if (framemax < floor) floor = framemax;
  frame.top = peak > floor + 20 ? peak : floor + 20;
  ring.peak.store(peak, std::memory_order_relaxed);
  ring.floor.store(floor, std::memory_order_relaxed);
}

// Searches backwards from the write index, wrapping below 0, and returns -1 when no slot is
// captured.
int FindCaptured(const FrameRing& ring) {
  const int start = ring.writeIndex();
  for (int n = 0; n < kRingSize; ++n) {
    const int i = ((start - n) % kRingSize + kRingSize) % kRingSize;
    if (ring[i].captured.load(std::memory_order_acquire) == 1) return i;
  }
  return -1;
}

bool TakeSlot(SpectrogramFrame& frame) {
  if (frame.captured.load(std::memory_order_acquire) != 1) return false;
  // `analysing` first, so that the capture side never sees the slot free during the hand-over.
  frame.analysing.store(1, std::memory_order_release);
  // The exchange fails if the flag changed since the check above; the claim is then withdrawn.
  std::int32_t expected = 1;
  if (!frame.captured.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
    frame.analysing.store(0, std::memory_order_release);
    return false;
  }
  frame.analysed.store(0, std::memory_order_relaxed);
  frame.drawn.store(0, std::memory_order_relaxed);
  return true;
}

void AnalysisThread::Start() {
  ring_.stop.store(0, std::memory_order_release);
  // A second Start while the thread is held creates no other; assigning over a joinable
  // std::thread would end the program.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void AnalysisThread::Stop() {
  if (!thread_.joinable()) return;
  ring_.stop.store(1, std::memory_order_release);
  ring_.Notify();
  // Waits for a frame in progress to finish; captured frames still queued stay unanalysed.
  thread_.join();
}

void AnalysisThread::Run() {
  // Below normal priority: the user interface and capture come first.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
  FrameAnalyser analyser;
  for (;;) {
    // The counter before the flag: Stop sets the flag before it moves the counter, so a Stop after
    // this load either shows in the flag or makes the wait below return at once.
    const std::uint32_t seen = ring_.work.load(std::memory_order_acquire);
    if (ring_.stop.load(std::memory_order_acquire) != 0) break;
    const int i = FindCaptured(ring_);
    if (i < 0) {
      ring_.work.wait(seen, std::memory_order_acquire);
      continue;
    }
    SpectrogramFrame& frame = ring_[i];
    if (!TakeSlot(frame)) continue;
    analyser.AnalyseFrame(frame, ring_);
    frame.captured.store(0, std::memory_order_relaxed);
    frame.drawn.store(0, std::memory_order_relaxed);
    // The release store publishes the levels to a reader that acquires this flag; `analysing` is
    // cleared last, so the slot stays claimed until then.
    frame.analysed.store(1, std::memory_order_release);
    frame.analysing.store(0, std::memory_order_release);
  }
}

}  // namespace strivo
