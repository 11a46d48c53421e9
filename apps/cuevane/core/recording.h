#pragma once
// What cuevane knows of one opened recording: its PCM bytes and format, and the index (marks)
// stored with it in an ORV file. Filled by the readers (wavrecording.h, orvrecording.h), owned by the
// document, read by the replay engine and the mark list.

#include <cstdint>
#include <string>
#include <vector>

#include "waveformat.h"

namespace cuevane {

// One mark of a stored index: its position in units of the index item's frame duration, its size
// and its label.
struct StoredMark {
  std::int32_t position = 0;
  std::int32_t size = 0;
  std::string label;
};

// The index found in an ORV file: present when an index item with at least one frame was found.
struct StoredIndex {
  bool present = false;
  double frameDuration = 0.0;
  std::vector<StoredMark> marks;  // the records actually read
};

struct Recording {
  WaveFormat format;
  std::vector<std::uint8_t> samples;  // PCM bytes exactly as read; size() is the byte count
  StoredIndex index;

  std::int64_t byteCount() const { return static_cast<std::int64_t>(samples.size()); }
  double duration() const { return secondsOf(format, byteCount()); }
};

}  // namespace cuevane
