// Replay through the real sound backend (PortAudio), against a JACK server on its dummy driver.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "cuevaneview.h"
#include "document.h"
#include "guisupport.h"
#include "platform/messagebox.h"
#include "timetext.h"

namespace cuevane {
namespace {

using namespace test;

// Pumps events until `done` holds or a generous limit passes (a hang guard, not a speed check).
template <typename F>
bool pumpUntil(F done, int limitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  return done();
}

TEST(RealDevice, MarksTakeTheDevicePositionOfWhatIsPlaying) {
  TempDir dir;
  ScopedEnv sound{"SUITE_SOUND", "portaudio"};
  const int rate = 44100;
  ASSERT_TRUE(wavgen::writeWav16(dir.file("take.wav"), rate, 1, distinctSamples(rate * 2)));
  CcuevaneDoc doc;
  auto* view = new CcuevaneView();
  doc.addView(view);
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(dir.file("take.wav"))));
  doc.initialUpdateViews();

  platform::MessageBoxCapture boxes;
  if (!view->startReplay(0.0)) {
    doc.removeView(view);
    delete view;
    if (std::getenv("CI")) FAIL() << "no output device: start jackd with the dummy driver";
    GTEST_SKIP() << "no output device (start jackd --no-realtime -d dummy)";
  }
  const double bufferSeconds = view->replay().bufferBytes() / (2.0 * rate);
  double last = 0.0;
  for (double at : {0.3, 0.75, 1.2}) {
    ASSERT_TRUE(pumpUntil([&] { return view->replay().replayTime() >= at; }));
    const double before = view->replay().replayTime();
    tapKey(view, Qt::Key_M);
    const double after = view->replay().replayTime();
    ASSERT_GE(before, last);
    last = after;
    // The mark shows the device position at the key, to the hundredth of a second it is shown in.
    const std::size_t row = [&] {
      std::size_t r = 0;
      for (std::size_t i = 0; i < view->rows().size(); ++i)
        if (view->rows().row(i).label == "M") r = i;
      return r;
    }();
    const double mark = view->rows().timeOf(row);
    EXPECT_GE(mark, before - 0.005);
    EXPECT_LE(mark, after + 0.005);
    // What is heard lies between the bytes the device has handed back and those still queued.
    const double queuedAhead = view->replay().queuedCount() * bufferSeconds;
    const double written = static_cast<double>(doc.replayPosition) / (2.0 * rate);
    EXPECT_LE(after, written + 1e-9);
    EXPECT_GE(after, written - queuedAhead - bufferSeconds - 1e-9);
  }
  ASSERT_TRUE(pumpUntil([&] { return view->replay().canStart(); }));
  EXPECT_EQ(doc.replayPosition, 0);
  EXPECT_TRUE(boxes.boxes().empty());
  doc.removeView(view);
  delete view;
}

}  // namespace
}  // namespace cuevane
