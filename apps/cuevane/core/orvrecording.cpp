#include "orvrecording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"

namespace cuevane {

namespace {

constexpr int kSpeech = 1;
constexpr int kAnnotation = 5;
constexpr std::size_t kLabelLimit = 255;
constexpr std::size_t kLinkedRecordLimit = 1 << 16;
constexpr std::size_t kSlotRoom = 16;  // a record's pointer slot in a read buffer

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) orv::orvclosefile(fd);
  }
};

// The sample rate of a speech item, or 0 when its frame duration gives none.
std::uint32_t rateOf(double frameDuration) {
  if (!std::isfinite(frameDuration) || frameDuration <= 0.0) return 0;
  const double rate = std::floor(1.0 / frameDuration + 0.5);
  if (!(rate >= 1.0) || rate > 1.0e6) return 0;
  return static_cast<std::uint32_t>(rate);
}

bool readSpeech(int fd, const orv::item_header& sp, Recording& into) {
  if (sp.datasize != 2 || sp.framesize != 1 || sp.floating != 0 || sp.numframes < 0) return false;
  const std::uint32_t rate = rateOf(sp.frameduration);
  if (rate == 0) return false;
  into.format = WaveFormat::pcm(1, rate, 16);
  // A damaged header may claim far more frames than there are: no more than the item's own data
  // (when it is in this file) are read, in blocks until the data end, so that only what is there
  // is kept and allocated.
  const int claimed = sp.datapresent == 1 ? std::min(sp.numframes, sp.length / 2) : sp.numframes;
  constexpr int kBlockFrames = 1 << 16;
  std::vector<std::uint8_t> samples;
  int frames = 0;
  while (frames < claimed) {
    const int want = std::min(kBlockFrames, claimed - frames);
    samples.resize(static_cast<std::size_t>(frames + want) * 2);
    const int got = orv::orvreadframes(fd, frames, want, samples.data() + static_cast<std::size_t>(frames) * 2,
                                       static_cast<std::size_t>(want) * 2);
    frames += std::max(got, 0);
    if (got < want) break;
  }
  samples.resize(static_cast<std::size_t>(frames) * 2);
  into.samples = std::move(samples);
  return true;
}

void readIndex(int fd, StoredIndex& index) {
  orv::item_header an{};
  index = StoredIndex{};
  if (orv::orvfinditem(fd, kAnnotation, kIndexPattern, &an) != 1 || an.numframes < 1) return;
  index.present = true;
  index.frameDuration = an.frameduration;
  // One record at a time, up to the first that cannot be read: the frame count of a damaged
  // header is not trusted for the allocation, and the marks before a damaged record are kept.
  // Records in this file take at least their length byte, fixed part and the label's NUL.
  const int records = an.datapresent == 1 ? std::min(an.numframes, an.length / (orv::orvrecordsize(kAnnotation) + 2))
                                          : an.numframes;
  // A record larger than the item's data in this file (or, for a linked item, than any label
  // needs by far) cannot be an index record: no buffer is made for it.
  const std::size_t bytes = orv::orvbuffersize(an, 1);
  const std::size_t recordLimit = an.datapresent == 1 ? static_cast<std::size_t>(an.length) + kSlotRoom : kLinkedRecordLimit;
  if (bytes == 0 || bytes > recordLimit) return;
  std::unique_ptr<void, decltype(&std::free)> buffer(orv::orvallocbuffer(an, 1), &std::free);
  if (!buffer) return;
  const auto* record = static_cast<const orv::an_rec*>(buffer.get());
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.get());
  for (int i = 0; i < records && orv::orvreadframes(fd, i, 1, buffer.get(), bytes) == 1; ++i) {
    StoredMark mark;
    mark.position = record->posn;
    mark.size = record->size;
    // A label fills its record's room and need not end in a NUL (records of a fixed size): it is
    // read no further than the buffer.
    const auto at = reinterpret_cast<std::uintptr_t>(record->label), end = begin + bytes;
    if (at >= begin && at < end)
      mark.label.assign(record->label, strnlen(record->label, std::min<std::size_t>(kLabelLimit, end - at)));
    index.marks.push_back(std::move(mark));
  }
}

}  // namespace

std::string indexHistory(const std::string& audioPath) {
  static const std::string prefix = "cuevane(file=";
  static const std::string suffix = ",type=index)";
  const std::size_t room = 255 - prefix.size() - suffix.size();
  // A long path is cut so that the history still ends in the index marker.
  return prefix + audioPath.substr(0, room) + suffix;
}

namespace {

ReadStatus readUnguarded(const std::string& path, Recording& out) {
  Descriptor file;
  file.fd = orv::orvopenfile(path, "r", nullptr);
  if (file.fd < 0) {
    file.fd = -1;
    return ReadStatus::CannotOpen;
  }
  orv::item_header sp{};
  if (orv::orvfinditem(file.fd, kSpeech, "0", &sp) != 1) return ReadStatus::NoSpeech;
  Recording result;
  if (!readSpeech(file.fd, sp, result)) return ReadStatus::NoSpeech;
  readIndex(file.fd, result.index);
  out = std::move(result);
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus readOrvFile(const std::string& path, Recording& out) {
  // A damaged file must not end the program with the open document's marks unsaved: the
  // library's fatal errors abandon this read instead, and the file counts as unreadable.
  ReadStatus status = ReadStatus::CannotOpen;
  if (!orv::orvguarded([&] { status = readUnguarded(path, out); })) return ReadStatus::CannotOpen;
  return status;
}

}  // namespace cuevane
