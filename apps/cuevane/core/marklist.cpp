#include "marklist.h"

#include <algorithm>

#include "timetext.h"

namespace cuevane {

namespace {
constexpr std::size_t kLabelLimit = 255;

MarkRow makeRow(double t, const std::string& label) {
  MarkRow row;
  row.time = formatSeconds(t);
  row.label = label.substr(0, kLabelLimit);
  row.image = imageForLabel(row.label);
  return row;
}
}  // namespace

int imageForLabel(const std::string& label) {
  if (label == "Start") return kImageStart;
  if (label == "End") return kImageEnd;
  return kImageMark;
}

double MarkList::timeOf(std::size_t i) const { return leadingNumber(rows_[i].time); }

void MarkList::fill(const Recording& recording) {
  rows_.clear();
  if (recording.index.present) {
    for (const StoredMark& mark : recording.index.marks)
      rows_.push_back(makeRow(mark.position * recording.index.frameDuration, mark.label));
    return;
  }
  if (recording.byteCount() < 1) return;
  rows_.push_back(makeRow(0.0, "Start"));
  rows_.push_back(makeRow(recording.duration(), "End"));
}

void MarkList::append(double t, const std::string& label) { rows_.push_back(makeRow(t, label)); }

std::size_t MarkList::insertMark(const std::string& label, double t) {
  std::size_t at = 0;
  while (at < rows_.size() && !(timeOf(at) > t)) ++at;
  MarkRow row = makeRow(t, label);
  row.image = kImageMark;
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  return at;
}

void MarkList::select(std::size_t i, bool on) {
  if (i < rows_.size()) rows_[i].selected = on;
}

void MarkList::selectOnly(std::size_t i) {
  for (std::size_t k = 0; k < rows_.size(); ++k) rows_[k].selected = k == i;
}

void MarkList::clearSelection() {
  for (MarkRow& row : rows_) row.selected = false;
}

std::vector<std::size_t> MarkList::selection() const {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected) chosen.push_back(i);
  return chosen;
}

bool MarkList::deleteSelected() {
  const auto before = rows_.size();
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const MarkRow& r) { return r.selected; }), rows_.end());
  return rows_.size() != before;
}

bool MarkList::toggleSelected() {
  const auto chosen = selection();
  if (chosen.empty()) return false;
  const int first = rows_[chosen.front()].state;
  if (first != kUnticked && first != kTicked) return true;
  const int next = first == kUnticked ? kTicked : kUnticked;
  for (std::size_t i : chosen) rows_[i].state = next;
  return true;
}

void MarkList::toggle(std::size_t i) {
  if (i >= rows_.size()) return;
  rows_[i].state = rows_[i].state == kTicked ? kUnticked : kTicked;
}

}  // namespace cuevane
