#include "pane.h"

#include <ctime>

#include "analysisplot.h"
#include "app.h"
#include "platform/modaldialog.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/printjob.h"
#include "printdlg.h"
#include "wavemeasure.h"

namespace brisko {

namespace {
const char* const kJobName = "Brisko";
}

CBriskoPane::CBriskoPane(QWidget* parent) : platform::View(parent) {
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  addCommand(kCmdStart, [this] { doc()->OnStart(this); });
  addCommand(kCmdPause, [this] { doc()->OnPause(); });
  addCommand(platform::cmd::FilePrint, [this] { OnFilePrint(); });
  addCommand(platform::cmd::FilePrintDirect, [this] { OnFilePrint(); });
  addCommand(platform::cmd::FilePrintPreview, [this] { OnFilePrintPreview(); });
}

CBriskoDoc* CBriskoPane::doc() const { return static_cast<CBriskoDoc*>(document()); }
CMainFrame* CBriskoPane::mainFrame() const { return static_cast<CMainFrame*>(frame()); }
const Settings& CBriskoPane::settings() { return CBriskoApp::get()->settings; }

bool CBriskoPane::event(QEvent* event) {
  if (event->type() == platform::WaveEvent::eventType()) {
    if (doc()) doc()->OnWimData(static_cast<platform::WaveEvent*>(event)->completion());
    return true;
  }
  return platform::View::event(event);
}

void CBriskoPane::onChar(const platform::KeyInput& input) {
  if (doc()) doc()->OnChar(this, input.text);
}

PrintoutData CBriskoPane::printoutData() const {
  PrintoutData data;
  data.settings = settings();
  data.left = doc()->left();
  data.right = doc()->right();
  data.title = CBriskoApp::get()->printTitle.toStdString();
  data.printedAt = std::time(nullptr);
  return data;
}

bool CBriskoPane::askTitle() {
  CBriskoApp* app = CBriskoApp::get();
  CPrintDlg dialog(window());
  dialog.setTitle(app->printTitle);
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  app->printTitle = dialog.title();
  return true;
}

void CBriskoPane::OnFilePrint() {
  if (!askTitle()) return;
  const PrintoutData data = printoutData();
  platform::runPrintJob(window(), kJobName,
                        [data](platform::DC& dc, const platform::PageInfo& page) { drawPrintout(dc, page, data); });
}

void CBriskoPane::OnFilePrintPreview() {
  if (!askTitle()) return;
  const PrintoutData data = printoutData();
  platform::PrintPreview preview(
      window(), [data](platform::DC& dc, const platform::PageInfo& page) { drawPrintout(dc, page, data); },
      [this] { OnFilePrint(); }, kJobName);
  preview.exec();
}

wavepane::WaveSettings waveSettings(const Settings& s) {
  wavepane::WaveSettings w;
  w.shown = s.FFTSize / 2;
  w.sampleRate = s.SampleRate;
  w.twoTraces = s.Channels == ChannelBoth;
  w.labelTimeLines = true;
  w.tracePen = tracePen();
  w.gridPen = gridPen();
  w.separatorPen = platform::solidPen(3, platform::rgb(0, 128, 128));
  w.labelColor = kGridTextColor;
  w.labelFont = paneFont();
  w.preferredWidth = 700;
  return w;
}

CRtwaveView::CRtwaveView(QWidget* parent)
    : wavepane::CRtwaveView<CBriskoPane>(
          parent, wavepane::WaveHooks{
                      .settings = [] { return waveSettings(settings()); },
                      .channels =
                          [this] {
                            const CBriskoDoc* d = doc();
                            if (!d) return wavepane::WaveChannels{};
                            return wavepane::WaveChannels{settings().Channels == ChannelRight ? d->right() : d->left(),
                                                          d->right()};
                          },
                      .measured =
                          [this](const wavepane::WaveMeasure& m) {
                            if (CMainFrame* f = mainFrame()) f->setRmsText(rmsText(m.rms));
                          },
                      .mouseMoved =
                          [this](int x) {
                            const Settings& s = settings();
                            if (CMainFrame* f = mainFrame())
                              f->setTimeText(timeText(s.FFTSize / 2, x, s.SampleRate, width()));
                          },
                      .keyTyped = nullptr,
                  }) {}

}  // namespace brisko
