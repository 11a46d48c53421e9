#pragma once
// The replay engine: plays the document's samples through the default sound output with five
// buffers of a tenth of a second of 16-bit sound (two tenths of 8-bit), each refilled from the next
// bytes of the recording when it comes back, and keeps the replay time: the position in the
// recording of the sound being heard, taken from the device's position.
//
// Lifecycle (user-interface thread): the mark list view owns one engine. start(t) opens the device
// and queues the buffers; completions arrive as events on this object and refill the buffers; the
// last buffer of the recording coming back closes the device; stop() closes it at once. The
// buffers are released when the device reports its close, and only then may replay start again
// (canStart() is false while a close is pending), so a close report can never free the buffers of
// a newer device. Seeking hands back the queued buffers and queues again from the new place, so
// the replay time always names what is heard.

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/waveout.h"
#include "waveformat.h"

namespace cuevane {

class CcuevaneDoc;

class ReplayEngine : public QObject {
 public:
  static constexpr int kBuffers = 5;

  // `document` gives the current document (samples, format, replay position); `changed` is called
  // when replay starts or ends, so the view can repaint.
  ReplayEngine(std::function<CcuevaneDoc*()> document, std::function<void()> changed);
  ~ReplayEngine() override;

  // Bytes of one buffer for a format: a tenth of a second of 16-bit sound, whole frames.
  static std::uint32_t bufferBytesFor(const WaveFormat& format);

  // Starts replay at t seconds. False (nothing opened) while replay runs or a close is pending,
  // when t lies outside the recording, or when the device cannot be opened ("Failed to open replay
  // device" is shown).
  bool start(double t);
  void stop();
  void togglePause();
  void seek(double t);
  void rewind();       // 5 s back, not before 0
  void fastForward();  // 5 s on; nothing when that is at or past the end

  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  bool canStart() const { return !playing_ && !closing_; }
  int queuedCount() const { return queued_; }
  std::uint32_t bufferBytes() const { return bufferBytes_; }

  // Bytes of the recording heard since the start time while playing; else the replay position.
  std::int64_t replayBytes() const;
  // Seconds: start time + replayBytes / average bytes per second.
  double replayTime() const;

 protected:
  bool event(QEvent* event) override;

 private:
  bool queueBuffer();
  void onDone();
  void onClosed();
  void closeDevice();

  std::function<CcuevaneDoc*()> document_;
  std::function<void()> changed_;
  std::array<std::vector<char>, kBuffers> data_;
  std::array<platform::WaveBuffer, kBuffers> headers_{};
  std::uint32_t bufferBytes_ = 0;
  int current_ = 0;
  int queued_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool closing_ = false;
  double startTime_ = 0.0;
  std::uint64_t positionAtClose_ = 0;
  WaveFormat format_;  // the format the device was opened with
  platform::WaveOut device_;
};

}  // namespace cuevane
