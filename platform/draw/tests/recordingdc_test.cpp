// The recording device context that tests of program drawing code use.
#include <gtest/gtest.h>

#include <vector>

#include "drawtestutil.h"
#include "platform/recordingdc.h"

using namespace platform;

namespace {

// A small drawing routine of the kind programs have: a framed title and a polyline.
void drawLabelledTrace(DC& dc) {
  dc.selectFont(heightFont("Courier New", -14));
  dc.setTextColor(rgb(0, 64, 0));
  dc.setTextAlign(TextAlign::Right | TextAlign::Top);
  dc.textOut(90, 5, "Title");
  dc.selectPen(Pen{PenStyle::Dot, 1, rgb(128, 128, 128), false});
  const std::vector<Point> pts{{10, 50}, {20, 40}, {30, 45}};
  dc.polyline(pts);
  dc.selectStock(StockObject::NullBrush);
  dc.rectangle(Rect{5, 30, 95, 60});
}

TEST(DrawRecordingDC, RecordsTextsLinesAndShapesWithTheirState) {
  RecordingDC dc(100, 80);
  drawLabelledTrace(dc);
  ASSERT_EQ(dc.texts().size(), 1u);
  const RecordedText& t = dc.texts()[0];
  EXPECT_EQ(t.text, "Title");
  EXPECT_EQ(t.at, (Point{90, 5}));
  EXPECT_EQ(t.align, TextAlign::Right | TextAlign::Top);
  EXPECT_EQ(t.color, rgb(0, 64, 0));
  EXPECT_EQ(t.font.face, "Courier New");
  EXPECT_EQ(dc.findText("Title"), &t);
  EXPECT_EQ(dc.findText("none"), nullptr);

  // Two polyline segments, then the four sides of the rectangle's outline.
  ASSERT_EQ(dc.lines().size(), 6u);
  EXPECT_EQ(dc.lines()[0].from, (Point{10, 50}));
  EXPECT_EQ(dc.lines()[1].to, (Point{30, 45}));
  EXPECT_EQ(dc.lines()[0].pen.style, PenStyle::Dot);
  ASSERT_EQ(dc.shapes().size(), 1u);
  EXPECT_EQ(dc.shapes()[0].brush.style, BrushStyle::Null);

  // It draws the pixels too.
  EXPECT_FALSE(drawtest::inkBox(dc.picture(), 0xffffff).isEmpty());
  dc.clear();
  EXPECT_TRUE(dc.texts().empty());
  EXPECT_TRUE(dc.lines().empty());
}

TEST(DrawRecordingDC, PosesAsAPrinterPage) {
  RecordingDC page(2480, 3508, 300, true);
  const DeviceCaps caps = page.caps();
  EXPECT_TRUE(caps.isPrinter);
  EXPECT_TRUE(page.isPrinting());
  EXPECT_EQ(caps.dpiX, 300);
  EXPECT_EQ(caps.widthMm, 210);
  EXPECT_EQ(page.himetricToDevice(Size{2000, 2000}), (Size{236, 236}));
}

}  // namespace
