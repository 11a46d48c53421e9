#include "capturepane.h"

#include "colours.h"
#include "document.h"
#include "ids.h"

namespace quenly {

CCapturePane::CCapturePane(QWidget* parent) : platform::View(parent) {
  addCommand(kCmdStart, [this] {
    if (doc()) doc()->OnStart(this);
  });
  addCommand(kCmdPause, [this] {
    if (doc()) doc()->OnPause();
  });
}

CQuenlyDoc* CCapturePane::doc() const { return static_cast<CQuenlyDoc*>(document()); }

bool CCapturePane::event(QEvent* event) {
  if (event->type() == platform::WaveEvent::eventType()) {
    if (doc()) doc()->OnWimData(static_cast<platform::WaveEvent*>(event)->completion());
    return true;
  }
  return platform::View::event(event);
}

int triggerIndex(const std::int16_t* samples) { return wavepane::measureWave(samples, kSamplesShown).trigger; }

wavepane::WaveSettings waveSettings(int channels) {
  wavepane::WaveSettings w;
  w.shown = kSamplesShown;
  w.sampleRate = 44100;
  w.twoTraces = channels != 1;
  w.labelTimeLines = false;
  w.tracePen = platform::solidPen(1, kTraceColour);
  w.gridPen = platform::solidPen(1, kGridColour);
  w.separatorPen = platform::solidPen(3, kWaveSeparatorColour);
  w.preferredWidth = 600;
  return w;
}

CRtwaveView::CRtwaveView(QWidget* parent)
    : wavepane::CRtwaveView<CCapturePane>(
          parent, wavepane::WaveHooks{
                      .settings = [this] { return waveSettings(doc() ? doc()->nchan : 1); },
                      .channels =
                          [this] {
                            const CQuenlyDoc* d = doc();
                            return d ? wavepane::WaveChannels{d->channel1(), d->channel2()} : wavepane::WaveChannels{};
                          },
                      .measured = nullptr,
                      .mouseMoved = nullptr,
                      .keyTyped =
                          [this](const platform::KeyInput& input) {
                            if (doc()) doc()->OnChar(this, input.text);
                          },
                  }) {}

}  // namespace quenly
