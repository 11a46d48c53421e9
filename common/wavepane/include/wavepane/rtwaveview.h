#pragma once
// CRtwaveView<PaneBase>: the waveform pane of the capture programs, the upper row of their
// splitters. It draws the latest buffer as one or two traces aligned on their largest sample
// (WavePlot) over the time and amplitude grid, as the program's WaveSettings say.
//
// Design: each program's panes already share a base (a platform::View) that carries the capture
// handlers and whatever else both of its panes take (brisko's print commands, quenly's filled
// buffers). The pane therefore derives from that base, given as the template argument, and adds
// only the waveform; what differs between the programs comes in as WaveHooks:
//   settings   read at every erase, paint and size hint: the program's WaveSettings now;
//   channels   read at every paint: the document's arrays (first null: nothing to draw yet);
//   measured   after every paint with the trigger and RMS of the drawn buffer (e.g. a readout);
//   mouseMoved after the platform has made the pane the frame's active view on a mouse move,
//              with the mouse's x (e.g. a time readout);
//   keyTyped   the pane's own key handling, in place of the base's when given.
// A program derives its CRtwaveView from CRtwaveView<ItsPaneBase> and fills the hooks in its
// constructor; the hooks may capture the pane, as they run only after construction.
//
// Lifecycle: made by the main frame; each update from the document erases and repaints it. It
// keeps no history but the last measure. User-interface thread only.

#include <QSize>

#include <functional>
#include <utility>

#include "platform/view.h"
#include "wavepane/waveplot.h"

namespace wavepane {

struct WaveChannels {
  const std::int16_t* first = nullptr;   // the one trace, or the upper one; the trigger is found here
  const std::int16_t* second = nullptr;  // the lower trace with two traces
};

struct WaveHooks {
  std::function<WaveSettings()> settings;                    // required
  std::function<WaveChannels()> channels;                    // required
  std::function<void(const WaveMeasure&)> measured;          // optional
  std::function<void(int x)> mouseMoved;                     // optional
  std::function<void(const platform::KeyInput&)> keyTyped;  // optional
};

template <class PaneBase>
class CRtwaveView : public PaneBase {
 public:
  CRtwaveView(QWidget* parent, WaveHooks hooks) : PaneBase(parent), hooks_(std::move(hooks)) {}

  QSize sizeHint() const override {
    const WaveSettings s = hooks_.settings();
    return QSize(s.preferredWidth, s.preferredHeight);
  }

  // The trigger and RMS of the buffer painted last.
  const WaveMeasure& measure() const { return measure_; }
  int trigger() const { return measure_.trigger; }

 protected:
  void onErase(platform::DC& dc) override { plot_.erase(dc, this->width(), this->height(), hooks_.settings()); }

  void onPaint(platform::DC& dc) override {
    const WaveChannels c = hooks_.channels();
    if (!c.first) return;
    measure_ = plot_.draw(dc, this->width(), this->height(), c.first, c.second, hooks_.settings());
    if (hooks_.measured) hooks_.measured(measure_);
  }

  void onMouseMove(const platform::MouseInput& input) override {
    if (hooks_.mouseMoved) hooks_.mouseMoved(input.point.x);
  }

  void onChar(const platform::KeyInput& input) override {
    if (hooks_.keyTyped)
      hooks_.keyTyped(input);
    else
      PaneBase::onChar(input);
  }

 private:
  WaveHooks hooks_;
  WavePlot plot_;
  WaveMeasure measure_;
};

}  // namespace wavepane
