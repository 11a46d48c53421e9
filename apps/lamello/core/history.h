#pragma once
// DisplayHistory: what the display keeps of the consumed frames: the newest 1024 input samples,
// 1024 columns of hair-cell values for the 512 channels, and their grey levels for the
// cochleogram. No window.
//
// Lifecycle: the view owns one for its life; the user-interface thread appends every consumed
// frame (Simulation::consume) and reads it while painting. Start clears only the input history.

#include <cstdint>
#include <vector>

#include "simframe.h"

namespace lamello {

constexpr int kHistoryColumns = 1024;

// 255 for negative values, 0 for 32768 or more, else a table lookup:
// trunc(255 - 5 clip(20 log10((i + 1) / 316), 0, 51)).
std::uint8_t GreyLevel(float value);

class DisplayHistory {
 public:
  DisplayHistory();

  // Appends the frame's samples and hair-cell columns (its own sample count).
  void append(const SimFrame& frame);
  void clearInput();

  const std::vector<float>& inputHistory() const { return input_; }
  int inputIndex() const { return inputIndex_; }
  int column() const { return column_; }
  float hairCell(int channel, int col) const { return hairCell_[index(channel, col)]; }
  std::uint8_t grey(int channel, int col) const { return image_[index(channel, col)]; }
  const std::uint8_t* imageRow(int channel) const { return image_.data() + index(channel, 0); }

 private:
  static std::size_t index(int channel, int col) {
    return static_cast<std::size_t>(channel) * kHistoryColumns + static_cast<std::size_t>(col);
  }
  std::vector<float> input_;
  int inputIndex_ = 0;
  std::vector<float> hairCell_;
  std::vector<std::uint8_t> image_;
  int column_ = 0;
};

}  // namespace lamello
