#include "printout.h"

#include <gtest/gtest.h>

#include "platform/recordingdc.h"
#include "signals.h"
#include "support.h"

namespace brisko {
namespace {

using platform::RecordingDC;

struct Page {
  RecordingDC dc;
  platform::PageInfo info;
  Page(int width, int height) : dc(width, height, 300, true) {
    info.pageRect = platform::Rect{0, 0, width, height};
    info.dpiX = info.dpiY = 300;
    info.unitsPerMmX = info.unitsPerMmY = 300 / 25.4;
  }
};

PrintoutData sample(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right) {
  PrintoutData d;
  d.settings.SampleRate = 11025;
  d.settings.FFTSize = 1024;
  d.left = left.data();
  d.right = right.data();
  d.title = "Vowel /a/ test";
  d.printedAt = 86400 * 365;
  return d;
}

TEST(BriskoPrintout, TitleVersionAndDateSitAroundTheFrame) {
  const auto left = test::toneSamples(500, 11025, 1024), right = left;
  Page page(2480, 3508);
  drawPrintout(page.dc, page.info, sample(left, right));
  const int margin = 236;  // 20 mm at 300 dpi
  const platform::RecordedText* title = page.dc.findText("Vowel /a/ test");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->at.x, margin);
  const platform::RecordedText* version = page.dc.findText("ORV/Brisko V2.6");
  ASSERT_NE(version, nullptr);
  page.dc.selectFont(version->font);  // measure with the printout's font
  const int th = page.dc.textMetrics().height;
  EXPECT_EQ(version->at.y, 3508 - margin - th) << "bottom line of the frame";
  EXPECT_EQ(title->at.y, margin - 3 * th / 2);
  const std::string printed = "Printed: " + printedDateText(86400 * 365);
  const platform::RecordedText* date = page.dc.findText(printed);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->at.x + page.dc.textExtent(printed).cx, 2480 - margin) << "right-aligned on the frame";
  for (const char* label : {"ms", "Hz", "dB", "0", "5", "1000", "-10"}) EXPECT_NE(page.dc.findText(label), nullptr) << label;
}

TEST(BriskoPrintout, EmptyTitleIsLeftOut) {
  const auto left = test::toneSamples(500, 11025, 1024), right = left;
  PrintoutData d = sample(left, right);
  d.title.clear();
  Page page(2480, 3508);
  drawPrintout(page.dc, page.info, d);
  EXPECT_EQ(page.dc.findText(""), nullptr);
  EXPECT_EQ(page.dc.texts().front().text, "ORV/Brisko V2.6");
}

TEST(BriskoPrintout, NarrowPageAt44100HzLabelsEvery2000Hz) {
  const auto left = test::toneSamples(500, 44100, 1024), right = left;
  PrintoutData d = sample(left, right);
  d.settings.SampleRate = 44100;
  Page page(900, 1200);
  drawPrintout(page.dc, page.info, d);
  EXPECT_EQ(page.dc.findText("1000"), nullptr);
  EXPECT_NE(page.dc.findText("2000"), nullptr);
}

TEST(BriskoPrintout, RightChannelIsDrawnFromTheLeftChannelsTrigger) {
  std::vector<std::int16_t> left(1024, 0), right(1024, 0);
  left[100] = -20000;  // trigger of the left channel
  right[100] = 30000;
  right[0] = 30000;  // what an own-channel trigger would start with
  PrintoutData d = sample(left, right);
  d.settings.Channels = ChannelRight;
  Page page(2480, 3508);
  drawPrintout(page.dc, page.info, d);
  // The first segment of the dark blue waveform trace starts with right[100] at the box's left.
  const platform::RecordedLine* first = nullptr;
  for (const auto& line : page.dc.lines())
    if (line.pen.color == platform::rgb(0, 0, 64)) {
      first = &line;
      break;
    }
  ASSERT_NE(first, nullptr);
  const int dx = 236, wl = dx + dx / 2, wt = dx + dx / 2, wh = (3508 - 2 * dx) / 5;
  EXPECT_EQ(first->from.x, wl);
  EXPECT_EQ(first->from.y, wt + wh / 2 - (30000 * (wh / 2 - 2)) / 32767);
}

TEST(BriskoPrintout, DateInTheClassicForm) {
  test::EnvGuard utc{{"TZ", "UTC"}};
  tzset();
  EXPECT_EQ(printedDateText(0), "Thu Jan  1 00:00:00 1970");
  EXPECT_EQ(printedDateText(1797400000), "Wed Dec 16 05:46:40 2026");
}

}  // namespace
}  // namespace brisko
