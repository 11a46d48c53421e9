#pragma once
// Helpers of the window tests: WAV fixtures, the manual sound clock, the replay output file and
// synthetic key and mouse input.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/soundbackend.h"
#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "wavgen/wavfile.h"

namespace cuevane::test {

using testsupport::pump;

// Moves the file device on by `frames` frames, delivering what it completed after every step, as
// a device running in real time would (a step must stay below the half second that is queued).
inline void advance(std::uint64_t frames, std::uint64_t step = 400) {
  while (frames > 0) {
    const std::uint64_t n = std::min(frames, step);
    platform::soundTestClock().advance(n);
    pump();
    frames -= n;
  }
}

// A 16-bit recording whose every sample differs from its neighbours (so any slip shows).
inline std::vector<std::int16_t> distinctSamples(std::size_t count, int channels = 1) {
  std::vector<std::int16_t> s(count * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i * 37) % 60000 - 30000);
  return s;
}

inline std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& s) {
  std::vector<std::uint8_t> b;
  for (std::int16_t v : s) putLe(b, static_cast<std::uint16_t>(v), 2);
  return b;
}

// Sets an environment variable for the life of the object (the suite's guard, for one name).
struct ScopedEnv : testsupport::EnvGuard {
  ScopedEnv(const char* name, const std::string& value) { set(name, value); }
};

// The bytes that the file device's replay wrote.
inline std::vector<std::uint8_t> playedBytes(const std::string& path) {
  const auto wav = wavgen::readWav(path);
  return wav ? wav->bytes : std::vector<std::uint8_t>{};
}

inline void sendKey(QWidget* w, QEvent::Type type, int key, bool autoRepeat = false,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(w, &event);
}
inline void tapKey(QWidget* w, int key) {
  sendKey(w, QEvent::KeyPress, key);
  sendKey(w, QEvent::KeyRelease, key);
}

inline void sendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF local(x, y);
  QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(w, &event);
}
inline void click(QWidget* w, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  sendMouse(w, QEvent::MouseButtonPress, x, y, modifiers);
  sendMouse(w, QEvent::MouseButtonRelease, x, y, modifiers);
}

}  // namespace cuevane::test
