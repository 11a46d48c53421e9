#pragma once
// CListViewEx: an owner-drawn list in report mode: a header with the column titles, then one row
// per entry of a MarkList, each with a check box (state image) and a small image at its left; a
// selected row is highlighted across the whole client width. It selects rows with the mouse
// (click, Ctrl+click, Shift+click) and the arrow keys, and scrolls with a scroll bar or the wheel.
//
// Lifecycle: built by the frame as its view; the derived view fills rows() and calls
// rowsChanged() after every change. Painting, input and scrolling run on the user-interface
// thread through platform::View.

#include <QString>

#include <string>
#include <vector>

#include "marklist.h"
#include "platform/view.h"

class QScrollBar;

namespace cuevane {

class CListViewEx : public platform::View {
 public:
  struct Column {
    std::string title;
    int width = 100;
  };

  explicit CListViewEx(QWidget* parent = nullptr);

  MarkList& rows() { return rows_; }
  const MarkList& rows() const { return rows_; }
  void setColumns(std::vector<Column> columns);
  const std::vector<Column>& columns() const { return columns_; }

  // Repaints and updates the scroll range after rows were added, removed or changed.
  void rowsChanged();
  // Scrolls so that row i is shown.
  void ensureVisible(std::size_t row);
  int topRow() const { return topRow_; }

  // Where a point lies: the row (-1 for none) and whether it is on the row's check box.
  struct Hit {
    int row = -1;
    bool onStateIcon = false;
  };
  Hit hitTest(platform::Point p) const;
  // The rectangle of a row in client coordinates, across the client width.
  platform::Rect rowRect(int row) const;
  int headerHeight() const;
  int rowHeight() const;

  // The text cut from its end, with "..." added, so that its extent plus `allowance` fits in
  // `width`; unchanged when it fits. At least one character is kept.
  static std::string shortenToWidth(const platform::DC& dc, const std::string& text, int width, int allowance);

 protected:
  void onPaint(platform::DC& dc) override;
  void onErase(platform::DC& dc) override;
  void onSize(int width, int height) override;
  void onMouseDown(const platform::MouseInput& input) override;
  void onWheel(int delta, const platform::MouseInput& input) override;
  void onKeyDown(const platform::KeyInput& input) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // The list's own handling of a click and of navigation keys; derived views call them last.
  void defaultMouseDown(const platform::MouseInput& input);
  void defaultKeyDown(const platform::KeyInput& input);

  int focusRow_ = -1;

 private:
  void drawRow(platform::DC& dc, int row);
  void drawHeader(platform::DC& dc);
  int visibleRows() const;
  void setTopRow(int top);
  void updateScrollBar();
  void moveFocus(int row, Qt::KeyboardModifiers modifiers);

  MarkList rows_;
  std::vector<Column> columns_;
  QScrollBar* scrollBar_ = nullptr;
  int topRow_ = 0;
  int anchorRow_ = -1;
  int clientWidth_ = 0;
};

}  // namespace cuevane
