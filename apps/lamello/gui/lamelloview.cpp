/*
 * Drives the simulation from a frame timer and draws its frames on screen and paper. Each tick
 * releases a frame, starts a worker pass if there is room and asks for a repaint; the paint then
 * consumes the frames into history_ and draws from there. painted_ carries the answer back to the
 * next tick, so a display that cannot keep up pauses the run. Printing goes through the same
 * consuming and drawing data as the screen.
 */
#include "lamelloview.h"

#include "configdlg.h"
#include "document.h"
#include "ids.h"
#include "ovalwindow.h"
#include "platform/messagebox.h"
#include "platform/printjob.h"
#include "platform/modaldialog.h"
#include "printdlg.h"

namespace lamello {

namespace {
const char* const kJobName = "Lamello";
}

CLamelloView::CLamelloView(QWidget* parent) : platform::View(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumWidth(kLeastViewWidth);
  // Runs on the worker thread, which is why the source pointer is atomic. Until OnStart has stored
  // it, the input is silence.
  simulation_ = std::make_unique<Simulation>([this] {
    SignalSource* source = source_.load(std::memory_order_acquire);
    return source ? source->NextSample() : 0.0;
  });
  simulation_->setSamplesPerFrame(SamplesPerFrame(slowdown_, framesPerSecond_));
  ovalScreen_ = OvalWindowPicture(100);
  ovalPrint_ = OvalWindowPicture(500);

  addCommand(kCmdStart, [this] { OnStart(); });
  // Start is enabled only while stopped, Pause and Stop only while running; a paused run still
  // counts as running.
  addUpdate(kCmdStart, [this](platform::CommandUpdate& u) { u.enable(!running_); });
  addCommand(kCmdPause, [this] { OnPause(); });
  addUpdate(kCmdPause, [this](platform::CommandUpdate& u) {
    u.enable(running_);
    u.setCheck(paused_);
  });
  addCommand(kCmdStop, [this] { OnStop(); });
  addUpdate(kCmdStop, [this](platform::CommandUpdate& u) { u.enable(running_); });
  addCommand(kCmdCochleogram, [this] {
    // The picture reads this switch from the model when it is drawn, so a repaint is needed for it
    // to show while no timer runs.
    simulation_->model().toggleCochleogram();
    invalidate(true);
  });
  addUpdate(kCmdCochleogram, [this](platform::CommandUpdate& u) {
    u.enable();
    u.setCheck(simulation_->model().cochleogram());
  });
  addCommand(kCmdFilterbankOnly, [this] { simulation_->model().toggleFilterbankOnly(); });
  addUpdate(kCmdFilterbankOnly, [this](platform::CommandUpdate& u) {
    u.enable();
    u.setCheck(simulation_->model().filterbankOnly());
  });
  addCommand(kCmdFrequencyUp, [this] { if (doc()) doc()->StepFrequency(+1); });
  addCommand(kCmdFrequencyDown, [this] { if (doc()) doc()->StepFrequency(-1); });
  addCommand(kCmdAmplitudeUp, [this] { if (doc()) doc()->StepAmplitude(+1); });
  addCommand(kCmdAmplitudeDown, [this] { if (doc()) doc()->StepAmplitude(-1); });
  addCommand(kCmdConfiguration, [this] { OnConfiguration(); });
  addCommand(platform::cmd::FilePrint, [this] { OnFilePrint(); });
  // Prints at once with the title kept from the last dialog, while FilePrint asks for it first.
  addCommand(platform::cmd::FilePrintDirect, [this] { printPage(); });
  addCommand(platform::cmd::FilePrintPreview, [this] { OnFilePrintPreview(); });
}

CLamelloView::~CLamelloView() {
  // The timer goes first, so that no tick can start another pass after the wait. The wait matters
  // because the worker reads source_ from this view.
  killTimer(kFrameTimer);
  simulation_->waitForWorker();  // before the filters and frames go
}

CLamelloDoc* CLamelloView::doc() const { return static_cast<CLamelloDoc*>(document()); }

// Whole milliseconds: 25 frames per second gives 40, and 15 gives 66.
void CLamelloView::startTimer() { setTimer(kFrameTimer, 1000 / framesPerSecond_); }

// Asks the timer itself, since framesPerSecond_ may have been changed in the dialog while the
// timer keeps its old period.
int CLamelloView::timerInterval() const { return timerRunning(kFrameTimer) ? timerPeriod(kFrameTimer) : 0; }

void CLamelloView::OnStart() {
  if (running_ || !doc()) return;
  if (!simulation_->valid()) {
    platform::messageBox(QStringLiteral("Not enough memory for the cochlear model"), {},
                         platform::mb::Ok | platform::mb::IconWarning);
    return;
  }
  // A pass from before a Stop may still be filling the ring.
  simulation_->waitForWorker();
  // Resets indices and filter state that a pass also uses, so it must come after the wait and
  // before the new pass.
  simulation_->resetForStart();
  doc()->Restart();
  history_.clearInput();
  // Stored before the pass starts, so its first sample already comes from the document.
  source_.store(&doc()->source(), std::memory_order_release);
  // The result is not needed: if the thread cannot be started, startPassIfRoom tries again on the
  // next tick.
  if (!simulation_->workerActive()) simulation_->startPass();
  startTimer();
  running_ = true;
}

// Toggles. Pausing stops only the timer: a pass under way fills the ring to its stop slot, and no
// new one begins, because only ticks ask for it.
void CLamelloView::OnPause() {
  if (!running_) return;
  if (paused_) {
    startTimer();
    paused_ = false;
  } else {
    killTimer(kFrameTimer);
    paused_ = true;
  }
}

// Does not wait for the worker, so the interface stays responsive; OnStart does the waiting.
void CLamelloView::OnStop() {
  if (!running_) return;
  killTimer(kFrameTimer);
  running_ = false;
  paused_ = false;
}

void CLamelloView::tick() {
  // Comes before the repaint request, so the paint that follows can already consume the newly
  // released frame.
  simulation_->advanceShown();
  simulation_->startPassIfRoom();
  if (painted_) {
    invalidate(false);
    missedTicks_ = 0;
  } else {
    ++missedTicks_;
    // Five ticks in a row without a complete paint, 200 ms at 25 frames per second, pause the run.
    // The test is for exactly 5: if the user resumes before any paint, the count goes on to 6 and
    // does not pause again until a paint has reset it.
    if (missedTicks_ == 5) {
      OnPause();
      invalidate(false);
    }
  }
  // Cleared each tick, so only a paint that happens before the next tick counts.
  painted_ = false;
}

void CLamelloView::onTimer(int id) {
  if (id == kFrameTimer) tick();
}

void CLamelloView::onKeyDown(const platform::KeyInput& input) {
  if (!doc()) return;
  switch (input.key) {
    case Qt::Key_Right:
      doc()->StepFrequency(+1);
      break;
    case Qt::Key_Left:
      doc()->StepFrequency(-1);
      break;
    case Qt::Key_Up:
      doc()->StepAmplitude(+1);
      break;
    case Qt::Key_Down:
      doc()->StepAmplitude(-1);
      break;
    case Qt::Key_Space:
      OnPause();  // does nothing unless running
      break;
    default:
      break;
  }
}

void CLamelloView::OnConfiguration() {
  CConfigDlg dialog(window());
  // A setting that is not among the choices shows as the first button, and OK then adopts that
  // choice.
  dialog.setIndices(CConfigDlg::RateIndex(framesPerSecond_), CConfigDlg::SlowdownIndex(slowdown_));
  if (platform::runModal(dialog) != QDialog::Accepted) return;
  framesPerSecond_ = CConfigDlg::kRates[dialog.rateIndex()];
  slowdown_ = CConfigDlg::kSlowdowns[dialog.slowdownIndex()];
  // Both settings go into the count: 300 times at 20 frames per second gives 44100 / 6000 = 7. The
  // worker picks it up with the next frame it begins.
  simulation_->setSamplesPerFrame(SamplesPerFrame(slowdown_, framesPerSecond_));
  // A running timer keeps its interval until the next Start or resume.
}

void CLamelloView::consumeFrames() {
  // Every consumed frame is appended here, because its slot is given back right after the call and
  // may be refilled.
  simulation_->consume([this](const SimFrame& frame) { history_.append(frame); });
}

// Holds pointers into this view and its simulation, not copies, so it is meant for immediate use
// in one drawing call.
PictureData CLamelloView::pictureData() const {
  PictureData data;
  data.history = &history_;
  data.shown = &simulation_->lastShownFrame();
  data.centreFrequency = &simulation_->model().centreFrequency();
  data.cochleogram = simulation_->model().cochleogram();
  data.ovalScreen = &ovalScreen_;
  data.ovalPrint = &ovalPrint_;
  return data;
}

void CLamelloView::onPaint(platform::DC& dc) {
  const platform::Rect client = clientRect();
  // The client area must be at least 270 by 220. Below that, no frames are consumed and painted_
  // stays false, so a running simulation pauses after five ticks.
  if (client.width() - 20 < 250 || client.height() - 20 < 200) return;  // not a complete paint
  consumeFrames();
  lastPicture_ = DrawScreen(dc, client, pictureData());
  if (!lastPicture_.drawn) return;
  // The loudness is a result of drawing, so it is handed to the document only after a picture was
  // really drawn.
  if (doc()) doc()->SetLoudness(lastPicture_.loudness);
  painted_ = true;
}

void CLamelloView::drawPage(platform::DC& dc, const platform::PageInfo& page) {
  // Printing consumes frames as a paint does, so the page is up to date and the screen finds the
  // same frames in history_ later.
  consumeFrames();
  PageTexts texts;
  texts.title = title_;
  if (CLamelloDoc* d = doc()) {
    texts.signalName = d->GetSignalName();
    texts.amplitudeDb = d->GetAmplitudeDb();
    texts.frequency = d->GetFrequency();
  }
  const PictureResult result = DrawPage(dc, page.pageRect, page.unitsPerMmX, pictureData(), texts);
  if (result.drawn) {
    if (doc()) doc()->SetLoudness(result.loudness);
    // A drawn page counts as a paint, so the next tick does not count as missed.
    painted_ = true;
  }
}

bool CLamelloView::askTitle() {
  CPrintDlg dialog(window());
  dialog.setTitle(title_);
  // Cancel leaves title_ as it was and, through OnFilePrint, prints nothing.
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  title_ = dialog.title();
  return true;
}

void CLamelloView::OnFilePrint() {
  if (!askTitle()) return;
  printPage();
}

void CLamelloView::printPage() {
  platform::runPrintJob(window(), kJobName,
                        [this](platform::DC& dc, const platform::PageInfo& page) { drawPage(dc, page); });
}

void CLamelloView::OnFilePrintPreview() {
  // The preview draws with the same drawPage as the print job, so both show the same content; its
  // second function lets it start a print, title dialog included.
  platform::PrintPreview preview(
      window(), [this](platform::DC& dc, const platform::PageInfo& page) { drawPage(dc, page); },
      [this] { OnFilePrint(); }, kJobName);
  preview.exec();
}

}  // namespace lamello
