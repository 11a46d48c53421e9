/*
 * Keeps the newest samples and hair-cell columns in ring buffers, turning each hair-cell value
 * into its grey level on arrival so that painting needn't compute it.
 */
#include "history.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lamello {

namespace {
const std::array<std::uint8_t, 32768>& greyTable() {
  static const std::array<std::uint8_t, 32768> table = [] {
    std::array<std::uint8_t, 32768> t{};
    for (int i = 0; i < 32768; ++i) {
      // Value 315 gives 0 dB and white, 255; value 3159 gives 20 dB and 255 - 100 = 155.
      const double db = std::clamp(20.0 * std::log10((i + 1) / 316.0), 0.0, 51.0);
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<int>(255.0 - 5.0 * db));
    }
    return t;
  }();
  return table;
}
}  // namespace

std::uint8_t GreyLevel(float value) {
  if (!(value >= 0.0f)) return 255;  // negative (or not a number)
  if (value >= 32768.0f) return 0;
  // The tests above leave 0 <= value < 32768, so the truncated value is a valid index.
  return greyTable()[static_cast<std::size_t>(value)];
}

DisplayHistory::DisplayHistory()
    : input_(kHistoryColumns, 0.0f),
      hairCell_(static_cast<std::size_t>(kChannels) * kHistoryColumns, 0.0f),
      image_(static_cast<std::size_t>(kChannels) * kHistoryColumns, 255) {}

void DisplayHistory::append(const SimFrame& frame) {
  const int count = std::clamp(frame.count, 0, kMaxFrameSamples);
  for (int i = 0; i < count; ++i) {
    input_[static_cast<std::size_t>(inputIndex_)] = frame.input[i];
    inputIndex_ = (inputIndex_ + 1) % kHistoryColumns;
  }
  // Columns have their own write position, since clearInput() resets only the input's. Each
  // position names the slot written next, which holds the oldest entry once the ring has filled.
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < kChannels; ++k) {
      const float v = frame.hairCellRow(k)[i];
      hairCell_[index(k, column_)] = v;
      image_[index(k, column_)] = GreyLevel(v);
    }
    column_ = (column_ + 1) % kHistoryColumns;
  }
}

void DisplayHistory::clearInput() {
  std::fill(input_.begin(), input_.end(), 0.0f);
  inputIndex_ = 0;
}

}  // namespace lamello
