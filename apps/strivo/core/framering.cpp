/*
 * Moves ring slots between their states, with release stores publishing the slot data, and owns
 * the program's single ring, built on first use.
 */
#include "framering.h"

namespace strivo {

FrameRing::FrameRing() : slots_(std::make_unique<std::array<SpectrogramFrame, kRingSize>>()) { Reset(); }

void FrameRing::Reset() {
  for (SpectrogramFrame& f : *slots_) {
    f.levels.fill(0.0f);
    f.bins = kMaxBins;
    f.top = 100.0f;
    f.framemax = -100.0f;
    f.minimum = f.maximum = 0;  // the step stays: the columns keep their time ticks
    f.captured.store(0, std::memory_order_relaxed);
    f.analysing.store(0, std::memory_order_relaxed);
    f.drawn.store(0, std::memory_order_relaxed);
    // Marking blank slots analysed and undrawn lets the next paint cover the old picture with
    // empty columns.
    f.analysed.store(1, std::memory_order_release);
  }
  writeIndex_.store(0, std::memory_order_release);
}

void FrameRing::ClearDrawn() {
  for (SpectrogramFrame& f : *slots_) f.drawn.store(0, std::memory_order_relaxed);
}

void FrameRing::MarkCaptured(int i) {
  SpectrogramFrame& f = (*slots_)[i];
  f.analysing.store(0, std::memory_order_relaxed);
  f.analysed.store(0, std::memory_order_relaxed);
  f.drawn.store(0, std::memory_order_relaxed);
  // Stored after the other three words, so a thread that acquires it also sees the samples and
  // cleared marks.
  f.captured.store(1, std::memory_order_release);
  writeIndex_.store((i + 1) % kRingSize, std::memory_order_release);
}

void FrameRing::Notify() {
  // The count changes before the wake-up, so a waiter holding the old value does not sleep on.
  work.fetch_add(1, std::memory_order_release);
  work.notify_all();
}

FrameRing& ProgramRing() {
  static FrameRing ring;
  return ring;
}

}  // namespace strivo
