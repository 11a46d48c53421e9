#include "childview.h"

#include <array>

#include "ids.h"
#include "logo.h"
#include "picture.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace zelvane {

namespace {

PixelRows rowsOf(QImage& image) {
  return PixelRows{image.bits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine())};
}

}  // namespace

CChildView::CChildView(QWidget* parent)
    : platform::View(parent), recorder_(kBuffers, kConstructedFrames), logo_(MakeLogo()) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  setBackgroundColor(0);
  addCommand(kIdStart, [this] { OnStart(); });
  addUpdate(kIdStart, [this](platform::CommandUpdate& u) { u.setCheck(running_ == 1); });
}

CChildView::~CChildView() {
  recorder_.Close();
  recorder_.FreeBuffers();
}

void CChildView::OnStart() {
  if (running_ == 0) {
    // The recorder takes buffers of 1024 frames at every open.
    recorder_.AllocBuffers(kBlockSize);
    if (recorder_.Open(this, kRate) == 0) running_ = 1;
  } else {
    recorder_.Close();
    running_ = 0;
  }
}

bool CChildView::event(QEvent* event) {
  if (event->type() == platform::WaveEvent::eventType()) {
    OnWimData(static_cast<platform::WaveEvent*>(event)->completion());
    return true;
  }
  return platform::View::event(event);
}

void CChildView::OnWimData(const platform::WaveCompletion& completion) {
  if (!recorder_.IsLive(completion)) return;
  std::array<std::int16_t, kBlockSize> block{};
  const int n = recorder_.CopyChannel(block.data(), 1, kBlockSize);
  analysis_.AddBlock(block.data(), n);
  if (!recorder_.Requeue()) running_ = 0;  // a failed requeue has closed the device
  invalidate(false);
}

void CChildView::onErase(platform::DC&) {
  // The paint covers the whole window.
}

void CChildView::onPaint(platform::DC& dc) {
  const int cx = width(), cy = height();
  if (cx <= 0 || cy <= 0) return;

  bool fresh = false;
  if (history_.isNull() || history_.width() != cx || history_.height() != cy) {
    history_ = platform::makeBitmap(cx, cy, 0);
    fresh = true;
  }
  if (!fresh) WarpHistory(rowsOf(history_));

  // The composition: the history with the new row of bars, which also goes back into the history.
  DrawBars(rowsOf(history_), analysis_.level().data(), analysis_.trackedLevel());
  dc.drawImage(0, 0, history_);
  // The logo over the picture, not into the history.
  dc.drawImage(platform::Rect{0, 0, kLogoShown, kLogoShown}, logo_, platform::Rect{0, 0, kLogoShown, kLogoShown},
               platform::BlitOp::Or);
}

}  // namespace zelvane
