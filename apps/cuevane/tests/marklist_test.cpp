/*
 * Checks how a MarkList is filled from a recording, kept in time order, pruned and ticked. Each
 * test builds its own list and compares rows as "time label" text, so expected times are the
 * two-decimal form on display. Row numbers are positions in the current list and shift after an
 * insert or delete.
 */
#include "marklist.h"

#include <gtest/gtest.h>

namespace cuevane {
namespace {

std::vector<std::string> labels(const MarkList& list) {
  std::vector<std::string> out;
  for (const MarkRow& r : list.rows()) out.push_back(r.time + " " + r.label);
  return out;
}

TEST(MarkList, FillShowsStartAndEndOrTheStoredIndex) {
  Recording r;
  r.format = WaveFormat::pcm(2, 22050, 8);
  // Two channels of 8-bit samples at 22050 Hz take 44100 bytes a second, so these 66150 bytes last
  // 1.50 s.
  r.samples.resize(44100 * 3 / 2);
  MarkList list;
  list.fill(r);
  EXPECT_EQ(labels(list), (std::vector<std::string>{"0.00 Start", "1.50 End"}));
  EXPECT_EQ(list.row(0).image, kImageStart);
  EXPECT_EQ(list.row(1).image, kImageEnd);

  r.index.present = true;
  r.index.frameDuration = 0.0001;
  // Position times frame duration gives the time: 123399 * 0.0001 = 12.3399, shown as 12.34. The
  // stored order stays, although A is slightly earlier than Start.
  r.index.marks = {{123400, 0, "Start"}, {123399, 0, "A"}, {200000, 0, "End"}};
  list.fill(r);
  EXPECT_EQ(labels(list), (std::vector<std::string>{"12.34 Start", "12.34 A", "20.00 End"}));
  EXPECT_EQ(list.row(1).image, kImageMark);

  // The stored index stays visible when no samples could be read, so a later save cannot drop it.
  r.samples.clear();
  list.fill(r);
  EXPECT_EQ(list.size(), 3u);
  r.index = {};
  list.fill(r);
  EXPECT_EQ(list.size(), 0u);
}

TEST(MarkList, InsertKeepsTimeOrderAndPutsEqualTimesAfter) {
  MarkList list;
  list.append(0.0, "Start");
  list.append(5.0, "End");
  EXPECT_EQ(list.insertMark("A", 1.234), 1u);
  EXPECT_EQ(list.insertMark("A", 1.2341), 2u);  // same shown time: goes after
  // A time past End is accepted and lands after it, so End need not be the last row.
  EXPECT_EQ(list.insertMark("B", 9.0), 4u);
  EXPECT_EQ(list.insertMark("C", 0.0), 1u);
  EXPECT_EQ(labels(list), (std::vector<std::string>{"0.00 Start", "0.00 C", "1.23 A", "1.23 A", "5.00 End", "9.00 B"}));
  EXPECT_EQ(list.row(1).image, kImageMark);
}

TEST(MarkList, DeleteRemovesExactlyTheSelectedRows) {
  MarkList list;
  // Equal times and a repeated label mean that only the selection can tell the rows apart.
  for (const char* l : {"DEL", "A", "B", "DEL"}) list.append(1.0, l);
  EXPECT_FALSE(list.deleteSelected());
  EXPECT_EQ(list.size(), 4u);
  list.select(1, true);
  list.select(3, true);
  EXPECT_TRUE(list.deleteSelected());
  EXPECT_EQ(labels(list), (std::vector<std::string>{"1.00 DEL", "1.00 B"}));
}

TEST(MarkList, SpaceFollowsTheFirstSelectedRow) {
  MarkList list;
  for (int i = 0; i < 4; ++i) list.append(i, "A");
  EXPECT_FALSE(list.toggleSelected());
  list.toggle(1);  // ticked
  list.select(1, true);
  list.select(2, true);
  list.select(3, true);
  // The selection is now mixed: rows 1 and 3 ticked, row 2 not. Flipping each row separately would
  // leave row 2 ticked.
  list.toggle(3);
  ASSERT_TRUE(list.toggleSelected());  // first selected is ticked: all become unticked
  for (int i = 1; i < 4; ++i) EXPECT_EQ(list.row(i).state, kUnticked);
  ASSERT_TRUE(list.toggleSelected());
  for (int i = 1; i < 4; ++i) EXPECT_EQ(list.row(i).state, kTicked);
  EXPECT_EQ(list.row(0).state, kUnticked);
}

}  // namespace
}  // namespace cuevane
