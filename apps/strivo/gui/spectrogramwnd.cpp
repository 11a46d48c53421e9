/*
 * Runs the live display: captured sound is cut into ring frames, analysed on a second thread and
 * painted as columns. Each completed buffer arrives as an event; OnWimData copies it, cuts frames,
 * scrolls the picture and asks for a paint, which draws the analysed frames not yet marked drawn.
 * Scrolling, resizing and refreshing clear those marks so that the whole view is drawn again. The
 * ring is shared with the analysis thread, so that thread must be stopped before settings change
 * and the ring is reset.
 */
#include "spectrogramwnd.h"

#include <QProcessEnvironment>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "configdlg.h"
#include "ids.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"

namespace strivo {

namespace {

// Only the recorder's initial length; OnStart asks for buffers of the derived length before
// opening the device.
constexpr int kConstructedFrames = 2048;

std::vector<platform::Color> paletteOf(const ColourTable& table) {
  std::vector<platform::Color> palette;
  for (const Colour& c : table) palette.push_back(platform::rgb(c.red, c.green, c.blue));
  return palette;
}

}  // namespace

CSpectrogramWnd::CSpectrogramWnd(FrameRing& ring, QWidget* parent)
    : platform::View(parent), ring_(ring), recorder_(2, kConstructedFrames), thread_(ring) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  setBackgroundColor(platform::rgb(255, 255, 255));
  colours_ = MadeColourTable();
  // Tells the RecomputeSettings call below to keep the table just made. That call clears the flag,
  // so later ones rebuild the table from the chosen colour map.
  coloursMade_ = true;
  RecomputeSettings();

  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->setRange(0, kScrollLast);
  scrollBar_->setPageStep(kScrollPage);
  scrollBar_->setSingleStep(kScrollPage / 10);
  scrollBar_->setTracking(false);  // dragging the thumb moves the view when it is let go
  scrollBar_->setValue(position_);
  scrollBar_->hide();
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: OnHScroll(Scroll::LineLeft); break;
      case QAbstractSlider::SliderSingleStepAdd: OnHScroll(Scroll::LineRight); break;
      case QAbstractSlider::SliderPageStepSub: OnHScroll(Scroll::PageLeft); break;
      case QAbstractSlider::SliderPageStepAdd: OnHScroll(Scroll::PageRight); break;
      case QAbstractSlider::SliderToMinimum: OnHScroll(Scroll::Top); break;
      case QAbstractSlider::SliderToMaximum: OnHScroll(Scroll::Bottom); break;
      default: return;  // thumb tracking: nothing until the thumb is let go
    }
    // Qt has already moved the slider by its own step but not yet taken over the value, so this
    // puts our position in its place. Thumb dragging returns above, or the thumb would jump back
    // under the mouse.
    scrollBar_->setSliderPosition(position_);
  });
  connect(scrollBar_, &QScrollBar::sliderReleased, this,
          [this] { OnHScroll(Scroll::ThumbPosition, scrollBar_->sliderPosition()); });

  addCommand(kIdStart, [this] { OnStart(); });
  addCommand(kIdPause, [this] { OnPause(); });
  addCommand(kIdConfiguration, [this] { OnConfiguration(); });
  addCommand(kIdRefresh, [this] { OnRefresh(); });
  addCommand(kIdMixer, [this] { OnMixer(); });
}

CSpectrogramWnd::~CSpectrogramWnd() {
  // The thread is joined first, and the device is closed before the buffers it may be filling are
  // freed.
  thread_.Stop();
  recorder_.Close();
  recorder_.FreeBuffers();
}

platform::Rect CSpectrogramWnd::spectrogramRect() const {
  // isVisibleTo counts a bar that is due to show even while the parent window is still hidden, so
  // its height is taken off in time.
  const int bar = scrollBar_ && scrollBar_->isVisibleTo(const_cast<CSpectrogramWnd*>(this)) ? scrollBar_->height() : 0;
  return platform::Rect{0, 0, width(), std::max(height() - bar, 0)};
}

void CSpectrogramWnd::RecomputeSettings() {
  thread_.Stop();  // nothing may write the ring while it is reset
  derived_ = Derive(settings_);
  cutter_.Configure(derived_);
  // Sized to one capture buffer, the most that OnWimData copies into it.
  block_.assign(derived_.bufsamples, 0);
  if (!coloursMade_) colours_ = RebuiltColourTable(settings_.colourmap);
  coloursMade_ = false;
  ring_.Reset();
}

void CSpectrogramWnd::RedrawAll() {
  ring_.ClearDrawn();
  invalidate(false);
}

void CSpectrogramWnd::SetScroll(int position) {
  position_ = std::clamp(position, 0, kScrollLast);
  // Without the blocker, setting the bar from code would send its signals back out as if the user
  // had moved it.
  const QSignalBlocker quiet(scrollBar_);
  scrollBar_->setValue(position_);
  scrollBar_->setSliderPosition(position_);
}

void CSpectrogramWnd::ScrollTo(int position) {
  SetScroll(position);
  // A new position gives every column another frame, so frames already drawn must be drawn again.
  viewend_ = std::min(position_ + kScrollPage, kRingSize);
  RedrawAll();
}

void CSpectrogramWnd::OnStart() {
  if (recording()) return;
  ring_.ClearDrawn();
  // The buffer length follows the current settings, so it is requested at each start, before the
  // device opens.
  recorder_.AllocBuffers(derived_.bufsamples);
  recorder_.Open(this, settings_.rate);  // a failure has been reported; the window shows no new frames
  thread_.Start();
  // Recording shows the newest frames, so any look back through the history ends here.
  SetScroll(kScrollLast);
  viewend_ = kRingSize;
  invalidate(false);
}

void CSpectrogramWnd::OnPause() {
  if (!recording()) return;
  recorder_.Close();
  // The analysis thread keeps running after the device closes; half a second later one full redraw
  // picks up frames it finished in the meantime. onTimer kills the timer, so this happens once per
  // pause.
  setTimer(kRedrawTimer, 500);
}

void CSpectrogramWnd::onTimer(int) {
  RedrawAll();
  killTimer(kRedrawTimer);
}

void CSpectrogramWnd::OnConfiguration() {
  const bool wasRecording = recording();
  if (wasRecording) recorder_.Close();
  // Stopped before the dialog opens, so the ring stays still while the user chooses.
  thread_.Stop();
  CSpectrogramConfigDlg dialog(window());
  dialog.setSettings(settings_);
  if (platform::runModal(dialog) != QDialog::Accepted) return;  // capture and analysis stay stopped
  settings_ = dialog.settings();
  // Resets the ring, so accepting the dialog discards the history even when no setting was
  // changed.
  RecomputeSettings();
  // The recorder was closed above, so OnStart does not return early and opens it at the new rate.
  if (wasRecording) OnStart();
  RedrawAll();
}

void CSpectrogramWnd::OnMixer() {
  const QString mixer = QProcessEnvironment::systemEnvironment().value(QStringLiteral("STRIVO_MIXER"),
                                                                       QString::fromUtf8(kDefaultMixer));
  // The message names the program that was tried, so that the user knows what to install or set.
  if (!platform::startProgram(mixer))
    platform::messageBox(QStringLiteral("Unable to open '%1'").arg(mixer), {}, platform::mb::IconExclamation);
}

void CSpectrogramWnd::OnHScroll(Scroll code, int thumbPosition) {
  int position = position_;
  // A line is a tenth of a page and at least 1, so a small page still moves; a page step is half a
  // page, leaving an overlap.
  const int line = kScrollPage < 10 ? 1 : kScrollPage / 10;
  switch (code) {
    case Scroll::LineLeft: position -= line; break;
    case Scroll::LineRight: position += line; break;
    case Scroll::PageLeft: position -= kScrollPage / 2; break;
    case Scroll::PageRight: position += kScrollPage / 2; break;
    case Scroll::ThumbPosition: position = thumbPosition; break;
    case Scroll::ThumbTrack:
    case Scroll::Top:
    case Scroll::Bottom:
    case Scroll::EndScroll: return;
  }
  ScrollTo(position);
}

void CSpectrogramWnd::onChar(const platform::KeyInput& input) {
  if (input.text != QStringLiteral(" ")) return;
  if (recording())
    OnPause();
  else
    OnStart();
}

void CSpectrogramWnd::onKeyDown(const platform::KeyInput& input) {
  // While recording, the arrow keys are ignored. Positions beyond either end are clamped in
  // SetScroll.
  if (recording()) return;
  if (input.key == Qt::Key_Left)
    ScrollTo(position_ - 100);
  else if (input.key == Qt::Key_Right)
    ScrollTo(position_ + 100);
}

bool CSpectrogramWnd::event(QEvent* event) {
  if (event->type() == platform::WaveEvent::eventType()) {
    // The cast relies on the type test above; other events go on to the base class.
    OnWimData(static_cast<platform::WaveEvent*>(event)->completion());
    return true;
  }
  return platform::View::event(event);
}

void CSpectrogramWnd::showEvent(QShowEvent* event) {
  platform::View::showEvent(event);
  scrollBar_->show();
  SetScroll(kScrollLast);
  viewend_ = kRingSize;
  scrollBar_->setGeometry(0, height() - scrollBar_->sizeHint().height(), width(), scrollBar_->sizeHint().height());
  RedrawAll();  // the drawing area has lost the scroll bar's height
}

void CSpectrogramWnd::resizeEvent(QResizeEvent* event) {
  if (scrollBar_) {
    const int bar = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, height() - bar, width(), bar);
  }
  platform::View::resizeEvent(event);
}

void CSpectrogramWnd::onSize(int, int) { RedrawAll(); }

void CSpectrogramWnd::OnWimData(const platform::WaveCompletion& completion) {
  // Completions that do not belong to the live recording, such as one still queued after a pause,
  // are dropped.
  if (!recorder_.IsLive(completion)) return;
  // The samples are copied out before the buffer is requeued, since the device may then overwrite
  // it.
  const int n = recorder_.CopyChannel(block_.data(), 1, derived_.bufsamples);
  recorder_.Requeue();
  const int frames = cutter_.Cut(block_.data(), n, ring_);
  // No frame is cut when too few samples are held or the slot at the write index is busy; the
  // picture must then stay put.
  if (frames <= 0) return;
  // The picture moves left by the frames cut; the paint fills the new columns (and any column
  // whose frame was analysed late).
  surface().scroll(-frames, 0, spectrogramRect());
  invalidate(false);
}

void CSpectrogramWnd::onPaint(platform::DC& dc) {
  const platform::Rect area = spectrogramRect();
  const ColumnLayout layout = LayoutFor(area.height());
  if (!layout.drawable() || area.width() <= 0) return;

  // Frame of each column, newest at the right; -1 for columns left as they are.
  const int columns = area.width();
  // The live view ends one buffer of columns behind the write index, giving the analysis time to
  // finish. With viewend_ 5000, 56 columns and write index 100, end is 44 and the rightmost column
  // shows slot 43. Adding kRingSize before the second remainder keeps a negative result in range.
  const int end = ((viewend_ - derived_.columns + ring_.writeIndex()) % kRingSize + kRingSize) % kRingSize;
  std::vector<int> frames(columns, -1);
  // The limit stops a window wider than the ring from showing a slot twice.
  for (int n = 0; n < std::min(columns, kRingSize); ++n) {
    const int i = ((end - 1 - n) % kRingSize + kRingSize) % kRingSize;
    // A frame that is not ready keeps -1, so the pixels already there stay; it remains undrawn and
    // a later paint can pick it up.
    if (ring_[i].readyToDraw()) frames[columns - 1 - n] = i;
  }
  // Runs of neighbouring columns are drawn as one image.
  for (int x = 0; x < columns;) {
    if (frames[x] < 0) {
      ++x;
      continue;
    }
    int run = 1;
    while (x + run < columns && frames[x + run] >= 0) ++run;
    DrawColumns(dc, x, run, frames, layout);
    x += run;
  }
}

void CSpectrogramWnd::DrawColumns(platform::DC& dc, int firstX, int count, const std::vector<int>& frames,
                                  const ColumnLayout& layout) {
  const std::vector<platform::Color> palette = paletteOf(colours_);
  QImage image = platform::makeIndexedImage(count, layout.h, palette);
  std::vector<std::uint8_t> rows(layout.h);
  for (int c = 0; c < count; ++c) {
    const int i = frames[firstX + c];
    SpectrogramFrame& frame = ring_[i];
    BuildColumn(frame, i, layout, settings_.rate, settings_.range, rows.data());
    for (int r = 0; r < layout.h; ++r) image.scanLine(layout.h - 1 - r)[c] = rows[r];
    // Keeps later paints from repeating this column until ClearDrawn, a reset or a new capture
    // into the slot clears the mark.
    frame.drawn.store(1, std::memory_order_relaxed);
  }
  dc.drawImage(firstX, 0, image);
}

}  // namespace strivo
