/*
 * Copies the recording piece by piece into a ring of buffers and hands them to the sound device;
 * each buffer that comes back makes onDone queue the next piece. When none is left queued the
 * device is closed, in two steps: closeDevice asks for it, and onClosed, on the device's report,
 * frees the buffers and resets the state. The document's replayPosition tells how far data has
 * been queued, while the time shown during replay comes from the device's own position.
 */
#include "replayengine.h"

#include <algorithm>
#include <cstring>

#include "document.h"
#include "platform/messagebox.h"

namespace cuevane {

ReplayEngine::ReplayEngine(std::function<CcuevaneDoc*()> document, std::function<void()> changed)
    : document_(std::move(document)), changed_(std::move(changed)) {}

// The device is closed while data_ still exists, because the queued headers point into it.
ReplayEngine::~ReplayEngine() { device_.close(); }

// Cuts the size to whole frames: 11025 Hz mono gives 2205 bytes, which becomes 2204 for 2-byte
// frames. A very low rate still gets one frame, and the zero test keeps the remainder below from
// dividing by zero.
std::uint32_t ReplayEngine::bufferBytesFor(const WaveFormat& format) {
  const std::uint32_t bytes = (static_cast<std::uint32_t>(format.channels) * format.sampleRate * 2) / 10;
  if (format.blockAlign == 0) return 0;
  return std::max<std::uint32_t>(bytes - bytes % format.blockAlign, format.blockAlign);
}

bool ReplayEngine::start(double t) {
  CcuevaneDoc* doc = document_();
  if (!doc || !canStart() || !doc->format().usable()) return false;
  const std::int64_t p = byteOffsetOf(doc->format(), t);
  // An empty recording is refused here too, since offset 0 is not below a byte count of 0.
  if (p < 0 || p >= doc->byteCount()) return false;

  format_ = doc->format();
  if (!device_.open(static_cast<int>(format_.sampleRate), format_.channels, format_.bitsPerSample,
                    platform::WaveDelivery::toObject(this))) {
    platform::messageBox(QStringLiteral("Failed to open replay device"), {},
                         platform::mb::Ok | platform::mb::IconExclamation);
    return false;
  }
  bufferBytes_ = bufferBytesFor(format_);
  for (int i = 0; i < kBuffers; ++i) {
    // The headers keep raw pointers to these blocks, so the blocks must not be resized until the
    // close is reported.
    data_[i].assign(bufferBytes_, 0);
    headers_[i] = platform::WaveBuffer{};
    headers_[i].data = data_[i].data();
    headers_[i].bytes = bufferBytes_;
    headers_[i].user = static_cast<std::uintptr_t>(i);
  }
  doc->replayPosition = p;
  startTime_ = t;
  // queueBuffer refuses to work unless playing_ is set and paused_ is clear, so the state must be
  // ready before the first buffers are queued.
  playing_ = true;
  paused_ = false;
  current_ = 0;
  queued_ = 0;
  for (int i = 0; i < kBuffers; ++i) queueBuffer();
  if (queued_ == 0) closeDevice();  // nothing could be written: end at once rather than hang
  if (changed_) changed_();
  return true;
}

bool ReplayEngine::queueBuffer() {
  CcuevaneDoc* doc = document_();
  if (!doc || !playing_ || paused_ || closing_ || doc->replayPosition >= doc->byteCount()) return false;
  // The last piece may be short: 5000 bytes in buffers of 1600 go out as three full ones and one
  // of 200.
  const auto n = static_cast<std::uint32_t>(
      std::min<std::int64_t>(bufferBytes_, doc->byteCount() - doc->replayPosition));
  platform::WaveBuffer& header = headers_[current_];
  std::memcpy(header.data, doc->recording().samples.data() + doc->replayPosition, n);
  header.bytes = n;
  if (!device_.write(&header)) return false;  // the position stays, so nothing is skipped
  doc->replayPosition += n;
  ++queued_;
  // Buffers are used in turn, so the next slot is free only while fewer than kBuffers are queued.
  // onDone counts one back before it queues, and togglePause checks the count.
  current_ = (current_ + 1) % kBuffers;
  return true;
}

void ReplayEngine::stop() {
  if (!playing_) return;
  // playing_ is cleared before the close, so buffers handed back by it are not filled again.
  playing_ = false;
  paused_ = false;
  closeDevice();
}

void ReplayEngine::closeDevice() {
  // While the close is pending, replayBytes reports this saved position. A second call, such as
  // Stop during the close, must not overwrite it.
  if (!closing_) positionAtClose_ = device_.position();
  closing_ = true;
  device_.close();
}

// Pausing only stops the refilling: what is already queued, up to five buffers, still plays out.
// Resuming fills the free slots again.
void ReplayEngine::togglePause() {
  if (!playing_) return;
  paused_ = !paused_;
  if (!paused_)
    while (queued_ < kBuffers && queueBuffer()) {
    }
}

void ReplayEngine::seek(double t) {
  CcuevaneDoc* doc = document_();
  if (!doc || !playing_ || closing_) return;
  const std::int64_t p = byteOffsetOf(format_, t);
  if (p < 0 || p >= doc->byteCount()) return;
  // The queued buffers come back handed back and are queued again from p, so what is heard next
  // starts at p and the device position counts from there.
  device_.reset();
  doc->replayPosition = p;
  // The start time is worked out from the byte offset and not taken from t, so that it names the
  // exact place where the sound resumes.
  startTime_ = secondsOf(format_, p);
}

void ReplayEngine::rewind() {
  if (!playing_) return;
  seek(std::max(0.0, replayTime() - 5.0));
}

void ReplayEngine::fastForward() {
  if (!playing_) return;
  seek(replayTime() + 5.0);
}

std::int64_t ReplayEngine::replayBytes() const {
  if (playing_) {
    // The device counts frames: 1200 frames of 2 bytes are 2400 bytes, or 0.15 s at 8000 Hz.
    const std::uint64_t frames = closing_ ? positionAtClose_ : device_.position();
    return static_cast<std::int64_t>(frames) * format_.blockAlign;
  }
  const CcuevaneDoc* doc = document_();
  return doc ? doc->replayPosition : 0;
}

double ReplayEngine::replayTime() const {
  const CcuevaneDoc* doc = document_();
  const WaveFormat& f = playing_ ? format_ : (doc ? doc->format() : format_);
  return startTime_ + secondsOf(f, replayBytes());
}

bool ReplayEngine::event(QEvent* event) {
  if (event->type() != platform::WaveEvent::eventType()) return QObject::event(event);
  const auto& completion = static_cast<platform::WaveEvent*>(event)->completion();
  if (completion.kind == platform::WaveCompletionKind::ReplayDone)
    onDone();
  else if (completion.kind == platform::WaveCompletionKind::ReplayClosed)
    onClosed();
  else if (completion.kind == platform::WaveCompletionKind::DeviceFailed && !completion.stale() && playing_)
    // The device stopped of itself (its sound server went away): replay ends as at Stop (the
    // close report follows), and the user is told, as when the device cannot be opened.
    platform::messageBox(QStringLiteral("Failed to open replay device"), {},
                         platform::mb::Ok | platform::mb::IconExclamation);
  return true;
}

// The returned buffer is counted off before a new one is queued, and only then does a count of 0
// mean the end. During a pause the count may reach 0 without closing the device.
void ReplayEngine::onDone() {
  if (queued_ > 0) --queued_;
  queueBuffer();
  if (playing_ && !paused_ && !closing_ && queued_ == 0) closeDevice();  // the whole recording was played
}

void ReplayEngine::onClosed() {
  closing_ = false;
  playing_ = false;
  paused_ = false;
  // Swapping with an empty vector gives the memory back, which clear() would not; the headers
  // pointing there are reset next.
  for (auto& block : data_) std::vector<char>().swap(block);
  headers_ = {};
  if (CcuevaneDoc* doc = document_()) doc->replayPosition = 0;
  // Called last, so the view already finds canStart() true.
  if (changed_) changed_();
}

}  // namespace cuevane
