// The pane view over a plain platform view: what it asks of the program's hooks and when.
#include "wavepane/rtwaveview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/events.h"

namespace wavepane {
namespace {

// A pane base with its own key handling, standing in for a program's shared pane class.
class KeyedPane : public platform::View {
 public:
  using platform::View::View;
  std::string baseKeys;

 protected:
  void onChar(const platform::KeyInput& input) override { baseKeys += input.text.toStdString(); }
};

struct Calls {
  std::vector<WaveMeasure> measured;
  std::vector<int> mouseX;
  std::string keys;
};

class WaveViewHooks : public ::testing::Test {
 protected:
  WaveViewHooks() {
    first.assign(2048, 0);
    second.assign(2048, 0);
    first[100] = -16384;
  }

  WaveHooks hooks(bool optional) {
    WaveHooks h;
    h.settings = [this] { return settings; };
    h.channels = [this] { return haveDocument ? WaveChannels{first.data(), second.data()} : WaveChannels{}; };
    if (optional) {
      h.measured = [this](const WaveMeasure& m) { calls.measured.push_back(m); };
      h.mouseMoved = [this](int x) { calls.mouseX.push_back(x); };
      h.keyTyped = [this](const platform::KeyInput& k) { calls.keys += k.text.toStdString(); };
    }
    return h;
  }

  static void type(QWidget* view, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &press);
  }

  static void moveTo(QWidget* view, int x) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), view->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
  }

  WaveSettings settings;
  std::vector<std::int16_t> first, second;
  bool haveDocument = true;
  Calls calls;
};

TEST_F(WaveViewHooks, PaintsMeasureAndReportTheBufferMouseAndKeys) {
  settings.preferredWidth = 640;
  settings.preferredHeight = 120;
  CRtwaveView<KeyedPane> view(nullptr, hooks(true));
  EXPECT_EQ(view.sizeHint(), QSize(640, 120));
  view.resize(300, 100);
  view.show();
  testsupport::pump();
  ASSERT_EQ(calls.measured.size(), 1u);
  EXPECT_EQ(calls.measured[0].trigger, 100);
  // sqrt((16384 / 6553.5)^2 / 1024), worked out with python3.
  EXPECT_DOUBLE_EQ(calls.measured[0].rms, 0.07812619211108568);
  EXPECT_EQ(view.trigger(), 100);
  // The trace starts at the trigger: -16384 x 48 / 32767 below the centre 50 is row 74.
  EXPECT_EQ(view.surface().pixel(0, 74), settings.tracePen.color);

  moveTo(&view, 123);
  EXPECT_EQ(calls.mouseX, std::vector<int>{123});
  type(&view, "r");
  EXPECT_EQ(calls.keys, "r");
  EXPECT_EQ(view.baseKeys, "") << "the program's key hook replaces the base's handling";

  haveDocument = false;  // nothing to draw: the grid only, no measure
  view.invalidate();
  testsupport::pump();
  EXPECT_EQ(calls.measured.size(), 1u);
  EXPECT_EQ(view.surface().pixel(0, 74), platform::rgb(0, 0, 0));
}

TEST_F(WaveViewHooks, WithoutOptionalHooksKeysGoToThePaneBase) {
  CRtwaveView<KeyedPane> view(nullptr, hooks(false));
  view.resize(300, 100);
  view.show();
  testsupport::pump();
  EXPECT_EQ(view.trigger(), 100);
  moveTo(&view, 50);
  type(&view, " ");
  EXPECT_EQ(view.baseKeys, " ");
  EXPECT_TRUE(calls.keys.empty() && calls.mouseX.empty() && calls.measured.empty());
}

}  // namespace
}  // namespace wavepane
