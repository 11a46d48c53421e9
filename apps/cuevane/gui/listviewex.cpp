/*
 * Paints the mark rows and turns clicks, keys and wheel turns into selection and scrolling. Row
 * clicks and navigation keys end in moveFocus, which updates the selection, the range anchor and
 * the focus row, then scrolls the row into view. Scrolling by any route ends in setTopRow, the one
 * place that changes topRow_, which keeps it in range and level with the scroll bar. The row array
 * can change from outside, so rowsChanged must follow each change to bring the stored row numbers
 * back in range before painting.
 */
#include "listviewex.h"

#include <QScrollBar>

#include <algorithm>

#include "markimages.h"

namespace cuevane {

namespace {

using platform::Color;
using platform::DC;
using platform::Rect;
using platform::rgb;

constexpr Color kWindow = rgb(255, 255, 255);
constexpr Color kWindowText = rgb(0, 0, 0);
constexpr Color kHighlight = rgb(0, 120, 215);
constexpr Color kHighlightText = rgb(255, 255, 255);
constexpr Color kHeaderFace = rgb(240, 240, 240);
constexpr Color kHeaderLine = rgb(160, 160, 160);
// NoClip lets text run past its rectangle, which is why the drawing code shortens each text to its
// column first.
constexpr unsigned kTextFlags = platform::TextFormat::Left | platform::TextFormat::VCenter | platform::TextFormat::NoClip;

}  // namespace

CListViewEx::CListViewEx(QWidget* parent) : platform::View(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundColor(kWindow);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->hide();
  // setTopRow sets the bar, which calls setTopRow again through this signal. The inner call finds
  // the bar already at the value, stores topRow_ and repaints; the outer one then sees nothing
  // left to change, so the loop ends.
  QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) { setTopRow(value); });
}

void CListViewEx::setColumns(std::vector<Column> columns) {
  columns_ = std::move(columns);
  invalidate(true);
}

int CListViewEx::rowHeight() const { return kImageSize + 2; }
int CListViewEx::headerHeight() const { return rowHeight() + 4; }

// Counts whole rows only: a height of 200 gives (200 - 22) / 18 = 9. The minimum of 1 keeps paging
// and scrolling working in a window too small for a row.
int CListViewEx::visibleRows() const { return std::max(1, (height() - headerHeight()) / rowHeight()); }

// With topRow_ at 3, row 5 starts at 22 + 2 * 18 = 58 and ends at 76. Rows scrolled off the top
// get a position above the first row's place.
Rect CListViewEx::rowRect(int row) const {
  const int top = headerHeight() + (row - topRow_) * rowHeight();
  return Rect{0, top, std::max(clientWidth_, width()), top + rowHeight()};
}

CListViewEx::Hit CListViewEx::hitTest(platform::Point p) const {
  Hit hit;
  // The header must be ruled out before the division, which rounds towards zero: y = 10 would give
  // (10 - 22) / 18 = 0 and so hit the top row.
  if (p.y < headerHeight() || p.x < 0) return hit;
  const int row = topRow_ + (p.y - headerHeight()) / rowHeight();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return hit;
  hit.row = row;
  hit.onStateIcon = p.x < kImageSize;  // left of the row's icon
  return hit;
}

std::string CListViewEx::shortenToWidth(const DC& dc, const std::string& text, int width, int allowance) {
  if (text.empty() || dc.textExtent(text).cx + allowance <= width) return text;
  const int dots = dc.textExtent("...").cx;
  // The empty text has returned already, so size() - 1 cannot wrap. At 8 pixels a character,
  // "abcdefgh" in a width of 70 with allowance 12 needs 76; the loop drops to 4 characters, as 32
  // + 12 + 24 = 68 fits, and gives "abcd...".
  std::size_t keep = text.size() - 1;
  while (keep > 1 && dc.textExtent(std::string_view(text).substr(0, keep)).cx + allowance + dots > width) --keep;
  return text.substr(0, std::max<std::size_t>(keep, 1)) + "...";
}

// An emptied list leaves focusRow_ at -1, meaning none. The focus moves to the last row when its
// own row is gone, but the anchor is dropped, so that the next Shift selection starts from the
// focus.
void CListViewEx::rowsChanged() {
  if (focusRow_ >= static_cast<int>(rows_.size())) focusRow_ = static_cast<int>(rows_.size()) - 1;
  if (anchorRow_ >= static_cast<int>(rows_.size())) anchorRow_ = -1;
  // The range is set before the position, because the bar cuts any value to its range. With 9 rows
  // visible and the top at 21, a list cut from 30 rows to 12 ends with its top at 3.
  updateScrollBar();
  setTopRow(topRow_);
  invalidate(true);
}

// Scrolls by the least that shows the row: with 9 rows visible from 0, row 12 makes the top 12 - 9
// + 1 = 4, so it becomes the last whole row.
void CListViewEx::ensureVisible(std::size_t row) {
  const int r = static_cast<int>(row);
  if (r < topRow_)
    setTopRow(r);
  else if (r >= topRow_ + visibleRows())
    setTopRow(r - visibleRows() + 1);
}

void CListViewEx::setTopRow(int top) {
  const int most = std::max(0, static_cast<int>(rows_.size()) - visibleRows());
  top = std::clamp(top, 0, most);
  if (scrollBar_->value() != top) scrollBar_->setValue(top);
  if (top == topRow_) return;
  topRow_ = top;
  invalidate(true);
}

void CListViewEx::updateScrollBar() {
  const int most = std::max(0, static_cast<int>(rows_.size()) - visibleRows());
  scrollBar_->setRange(0, most);
  scrollBar_->setPageStep(visibleRows());
  const int w = scrollBar_->sizeHint().width();
  scrollBar_->setGeometry(width() - w, headerHeight(), w, std::max(0, height() - headerHeight()));
  scrollBar_->setVisible(most > 0);
}

// A taller window lowers the highest allowed top row, so the current one is clamped again after
// the range is updated.
void CListViewEx::onSize(int width, int height) {
  clientWidth_ = width;
  updateScrollBar();
  setTopRow(topRow_);
}

void CListViewEx::onErase(DC& dc) { dc.fillRect(clientRect(), kWindow); }

void CListViewEx::drawHeader(DC& dc) {
  const Rect header{0, 0, width(), headerHeight()};
  dc.fillRect(header, kHeaderFace);
  dc.fillRect({0, header.bottom - 1, header.right, header.bottom}, kHeaderLine);
  dc.setBkMode(platform::BkMode::Transparent);
  dc.setTextColor(kWindowText);
  int x = 0;
  for (const Column& column : columns_) {
    // The allowance of 12 is the 6 pixel margin on both sides of the text rectangle.
    dc.drawText({x + 6, 0, x + column.width - 6, header.bottom}, shortenToWidth(dc, column.title, column.width, 12),
                kTextFlags);
    x += column.width;
    dc.fillRect({x - 1, 2, x, header.bottom - 2}, kHeaderLine);
  }
}

void CListViewEx::drawRow(DC& dc, int index) {
  const MarkRow& row = rows_.row(static_cast<std::size_t>(index));
  const Rect bounds = rowRect(index);
  const bool selected = row.selected;
  dc.fillRect(bounds, selected ? kHighlight : kWindow);
  dc.setBkMode(platform::BkMode::Transparent);
  dc.setTextColor(selected ? kHighlightText : kWindowText);

  drawStateImage(dc, row.state, bounds.left, bounds.top + 1);
  drawSmallImage(dc, row.image, bounds.left + kImageSize, bounds.top + 1);

  int x = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const int width = columns_[c].width;
    if (c == 0) {
      // The check box and the small image take the first 32 pixels of column 0. In a column 100
      // wide the time text gets 34 to 98, which is 64 pixels: 100 - 32 less the allowance of 4.
      const int labelLeft = 2 * kImageSize;
      const Rect label{labelLeft + 2, bounds.top, x + width - 2, bounds.bottom};
      dc.drawText(label, shortenToWidth(dc, row.time, width - labelLeft, 4), kTextFlags);
    } else {
      // Column 1 holds the label; further columns have no text to show and stay blank.
      const std::string& text = c == 1 ? row.label : std::string();
      if (!text.empty())
        dc.drawText({x + 6, bounds.top, x + width - 6, bounds.bottom}, shortenToWidth(dc, text, width, 12), kTextFlags);
    }
    x += width;
  }
  if (index == focusRow_ && hasFocus()) {
    const platform::Pen old = dc.selectPen({platform::PenStyle::Dot, 1, selected ? kHighlightText : kWindowText});
    // The null brush makes rectangle() draw just the dotted outline; a filling brush would cover
    // the text and images drawn above.
    const platform::Brush oldBrush = dc.selectBrush({platform::BrushStyle::Null, 0});
    dc.rectangle(bounds);
    dc.selectBrush(oldBrush);
    dc.selectPen(old);
  }
}

void CListViewEx::onPaint(DC& dc) {
  dc.selectStock(platform::StockObject::DefaultGuiFont);
  dc.fillRect({0, headerHeight(), width(), height()}, kWindow);
  // One row more than the whole visible ones is drawn, to fill the partly shown row at the bottom
  // edge.
  const int last = std::min(static_cast<int>(rows_.size()), topRow_ + visibleRows() + 1);
  for (int i = topRow_; i < last; ++i) drawRow(dc, i);
  drawHeader(dc);
}

// Shift selects the range from the anchor and leaves the anchor alone, so the range can turn
// round: from anchor 3, Shift to 6 selects 3 to 6, then Shift to 1 selects 1 to 3. Ctrl toggles
// one row, and a plain move selects just that row; both make it the new anchor. Shift is tested
// first, so it wins when both keys are held.
void CListViewEx::moveFocus(int row, Qt::KeyboardModifiers modifiers) {
  if (rows_.size() == 0) return;
  // Callers pass rows past either end and rely on this clamp: Up with no focus row asks for -2 and
  // lands on 0.
  row = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
  if (modifiers & Qt::ShiftModifier) {
    if (anchorRow_ < 0) anchorRow_ = focusRow_ < 0 ? row : focusRow_;
    rows_.clearSelection();
    for (int i = std::min(anchorRow_, row); i <= std::max(anchorRow_, row); ++i) rows_.select(i, true);
  } else if (modifiers & Qt::ControlModifier) {
    rows_.select(row, !rows_.row(row).selected);
    anchorRow_ = row;
  } else {
    rows_.selectOnly(row);
    anchorRow_ = row;
  }
  focusRow_ = row;
  ensureVisible(row);
  invalidate(false);
}

void CListViewEx::defaultMouseDown(const platform::MouseInput& input) {
  setFocus();
  if (input.button != Qt::LeftButton) return;
  const Hit hit = hitTest(input.point);
  if (hit.row < 0) {
    // A plain left click below the last row clears the selection but keeps the focus row and the
    // anchor. Header clicks change nothing.
    if (input.point.y >= headerHeight() && !(input.modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
      rows_.clearSelection();
      invalidate(false);
    }
    return;
  }
  moveFocus(hit.row, input.modifiers);
}

void CListViewEx::onMouseDown(const platform::MouseInput& input) { defaultMouseDown(input); }

// A delta of 120 moves three rows up; setTopRow stops it at either end.
void CListViewEx::onWheel(int delta, const platform::MouseInput&) { setTopRow(topRow_ - delta / 40); }

void CListViewEx::defaultKeyDown(const platform::KeyInput& input) {
  const int page = visibleRows();
  switch (input.key) {
    case Qt::Key_Up: moveFocus(focusRow_ - 1, input.modifiers); break;
    case Qt::Key_Down: moveFocus(focusRow_ + 1, input.modifiers); break;
    case Qt::Key_PageUp: moveFocus(focusRow_ - page, input.modifiers); break;
    case Qt::Key_PageDown: moveFocus(focusRow_ + page, input.modifiers); break;
    case Qt::Key_Home: moveFocus(0, input.modifiers); break;
    case Qt::Key_End: moveFocus(static_cast<int>(rows_.size()) - 1, input.modifiers); break;
    default: break;
  }
}

void CListViewEx::onKeyDown(const platform::KeyInput& input) { defaultKeyDown(input); }

// The dotted frame is drawn only while the list has the focus, so gaining or losing it needs a
// repaint.
void CListViewEx::focusInEvent(QFocusEvent* event) {
  platform::View::focusInEvent(event);
  invalidate(false);
}

void CListViewEx::focusOutEvent(QFocusEvent* event) {
  platform::View::focusOutEvent(event);
  invalidate(false);
}

}  // namespace cuevane
