#pragma once
// SimFrame: one slot of the ring between the simulation's worker and the display.
//
// Lifecycle: the Simulation allocates its 20 frames (zeroed) when it is built and keeps them for
// its life. The worker writes a frame's data and then publishes it (ready = 1, release); the
// display tests ready (acquire) before reading the data and clears it after.

#include <atomic>
#include <vector>

namespace lamello {

constexpr int kChannels = 512;
constexpr int kMaxFrameSamples = 100;

struct SimFrame {
  SimFrame() : membrane(kChannels), hairCell(static_cast<std::size_t>(kChannels) * kMaxFrameSamples), excitation(kChannels) {}

  std::atomic<int> number{0};   // the produced count when the worker began the frame
  std::atomic<int> ready{0};    // 1 when complete and not yet consumed
  int count = 0;                // the samples this frame holds (samples per frame when it was made)
  float input[kMaxFrameSamples] = {};
  float peak = 0.0f;
  std::vector<float> membrane;    // per channel, after the frame's last sample
  std::vector<float> hairCell;    // channel k, sample i at k * kMaxFrameSamples + i
  std::vector<float> excitation;  // per channel

  float* hairCellRow(int channel) { return hairCell.data() + static_cast<std::size_t>(channel) * kMaxFrameSamples; }
  const float* hairCellRow(int channel) const {
    return hairCell.data() + static_cast<std::size_t>(channel) * kMaxFrameSamples;
  }
};

}  // namespace lamello
