#pragma once
// The frame ring that strivo's three sides share: the capture handler cuts frames into it, the
// analysis thread turns each captured frame into levels, and the paint draws each analysed frame
// once as a column.
//
// Slot life, through four state words: captured (1,0,0,0) -> analysing (0,1,0,0) -> analysed
// (0,0,1,0) -> drawn (0,0,1,1). No lock is taken: a side writes a slot's data before it stores a
// state word (release) and tests the state words before it reads the data (acquire). The capture
// handler writes only slots that are neither captured nor being analysed; the analysis thread
// writes only the slot it took; the paint reads only analysed slots and sets only `drawn`.
//
// Lifecycle: one ring per program (ProgramRing()), reset by the window's settings; the analysis
// thread must be stopped (joined) before a reset.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace strivo {

constexpr int kRingSize = 5000;
constexpr int kMaxWindow = 800;
constexpr int kMaxBins = 512;

struct SpectrogramFrame {
  std::array<std::int16_t, kMaxWindow> samples{};
  std::int32_t winlen = 0;
  std::int32_t step = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::array<float, kMaxBins> levels{};
  std::int32_t bins = kMaxBins;
  float framemax = -100.0f;
  float top = 100.0f;
  std::atomic<std::int32_t> captured{0};
  std::atomic<std::int32_t> analysing{0};
  std::atomic<std::int32_t> analysed{0};
  std::atomic<std::int32_t> drawn{0};

  // The capture side may write this slot.
  bool free() const {
    return captured.load(std::memory_order_acquire) == 0 && analysing.load(std::memory_order_acquire) == 0;
  }
  bool readyToDraw() const {
    return analysed.load(std::memory_order_acquire) == 1 && drawn.load(std::memory_order_relaxed) == 0;
  }
};

class FrameRing {
 public:
  FrameRing();

  SpectrogramFrame& operator[](int i) { return (*slots_)[i]; }
  const SpectrogramFrame& operator[](int i) const { return (*slots_)[i]; }

  // Every slot analysed and not drawn, zero levels, 512 bins, top 100 dB, envelope 0 (window
  // length and step kept); write index 0. Only while no analysis thread runs.
  void Reset();
  // Clears every drawn mark so that the next paint draws every visible analysed column again.
  void ClearDrawn();

  // The capture side: after writing a free slot's samples, winlen and step, marks it captured and
  // moves the write index on.
  void MarkCaptured(int i);
  // Wakes the analysis thread (new frames, or the stop flag).
  void Notify();

  int writeIndex() const { return writeIndex_.load(std::memory_order_acquire); }
  void setWriteIndex(int i) { writeIndex_.store(i, std::memory_order_release); }

  // The running level scale in dB, written by the analysis thread only.
  std::atomic<float> peak{0.0f};
  std::atomic<float> floor{0.0f};
  std::atomic<std::int32_t> stop{0};
  // Counts the wake-ups; the analysis thread waits on it when it finds no work.
  std::atomic<std::uint32_t> work{0};

 private:
  std::unique_ptr<std::array<SpectrogramFrame, kRingSize>> slots_;
  std::atomic<int> writeIndex_{0};
};

// The program's one ring.
FrameRing& ProgramRing();

}  // namespace strivo
