#pragma once
// The rows of the mark list: a time text ("%.2f" seconds), a label, an image and a check-box state
// per row, plus the selection. The rows are the store of the marks: saving reads them back, and
// inserting keeps them in time order. No window here; the list view (listviewex.h) draws them.

#include <cstddef>
#include <string>
#include <vector>

#include "recording.h"

namespace cuevane {

// Small images of a row.
enum MarkImage { kImageEnd = 1, kImageStart = 2, kImageMark = 3 };
// Check-box states (state images).
enum MarkState { kUnticked = 1, kTicked = 2 };

struct MarkRow {
  std::string time;   // column 0
  std::string label;  // column 1
  int image = kImageMark;
  int state = kUnticked;
  bool selected = false;
};

// The image for a label: "Start" and "End" have their own, any other label the arrow.
int imageForLabel(const std::string& label);

class MarkList {
 public:
  const std::vector<MarkRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  const MarkRow& row(std::size_t i) const { return rows_[i]; }
  // The time of a row, read back from its text.
  double timeOf(std::size_t i) const;

  void clear() { rows_.clear(); }
  // Rows of an opened recording: the stored index when there is one (even without samples);
  // otherwise, for a recording with samples, "Start" at 0 and "End" at its duration.
  void fill(const Recording& recording);
  // Appends a row (Open Index), unsorted.
  void append(double t, const std::string& label);
  // Inserts a mark before the first row whose time is later than t; returns its index.
  std::size_t insertMark(const std::string& label, double t);

  // Selection.
  void select(std::size_t i, bool on);
  void selectOnly(std::size_t i);
  void clearSelection();
  std::vector<std::size_t> selection() const;

  // Delete: removes the selected rows. False when nothing was selected.
  bool deleteSelected();
  // Space: the first selected row's tick decides: ticked rows become unticked and the other way
  // round, for every selected row. False when nothing was selected.
  bool toggleSelected();
  // A click on a row's check box.
  void toggle(std::size_t i);

 private:
  std::vector<MarkRow> rows_;
};

}  // namespace cuevane
