// Fonts and text: face mapping, sizes and metrics, extents, alignment, background and rotation.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "drawtestutil.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace platform;
using drawtest::at;
using drawtest::countColor;
using drawtest::inkBox;

namespace {

constexpr Color kWhite = 0xffffff;

TEST(DrawFonts, WindowsFaceNamesMapToInstalledFaces) {
  // Pairs of the face asked for and the face expected. Matching ignores case, and an installed
  // face such as DejaVu Sans maps to itself.
  const std::pair<const char*, const char*> table[] = {
      {"Courier New", "Liberation Mono"}, {"courier new", "Liberation Mono"},
      {"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"System", "Liberation Sans"},
      {"DejaVu Sans", "DejaVu Sans"},
  };
  for (const auto& [asked, installed] : table) EXPECT_EQ(mappedFace(asked), installed) << asked;
  EXPECT_EQ(mappedFace("", true), "Liberation Mono");
  EXPECT_EQ(mappedFace(""), "Liberation Sans");
}

TEST(DrawFonts, MappedFacesAreReallyInstalled) {
  for (const char* face : {"Liberation Mono", "Liberation Sans", "Liberation Serif"}) {
    QFont f(face);
    // QFont only holds the request, and Qt silently substitutes a face it lacks. QFontInfo tells
    // which family is really used.
    EXPECT_EQ(QFontInfo(f).family(), face);
  }
}

TEST(DrawFonts, FixedPitchMetricsAndExtentsAgree) {
  QImage img = makeBitmap(200, 50);
  DC dc(img);
  dc.selectFont(heightFont("Courier New", -14));
  const TextMetrics m = dc.textMetrics();
  EXPECT_TRUE(m.fixedPitch);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  // A negative height is the character height without the leading inside the cell, so the cell may
  // be somewhat taller than 14 but not smaller.
  EXPECT_GE(m.height, 14);
  EXPECT_LE(m.height, 18);
  EXPECT_GT(m.averageCharWidth, 0);
  const Size ten = dc.textExtent("0123456789");
  // In a fixed pitch font every character has the average width, so the extent is an exact
  // multiple.
  EXPECT_EQ(ten.cx, 10 * m.averageCharWidth);
  EXPECT_EQ(ten.cy, m.height);
  EXPECT_EQ(dc.textExtent("").cx, 0);
}

TEST(DrawFonts, CellHeightAndPointSizesFollowTheDevice) {
  QImage screen = makeBitmap(10, 10);
  QImage page = makeBitmap(10, 10);
  // 1200 / 0.0254 = 47244 dots per metre, rounded.
  page.setDotsPerMeterX(47244);  // 1200 dpi
  page.setDotsPerMeterY(47244);
  DC s(screen);
  DC p(page);
  s.selectFont(heightFont("Courier New", 30));
  EXPECT_NEAR(s.textMetrics().height, 30, 1) << "a positive height is the cell height";
  s.selectFont(pointFont("Courier New", 9));
  p.selectFont(pointFont("Courier New", 9));
  const int screenHeight = s.textMetrics().height;
  const int pageHeight = p.textMetrics().height;
  // Nine points are 12 pixels at 96 dpi and 150 at 1200 dpi, a ratio of 12.5. The tolerance allows
  // for heights in whole pixels, where one pixel on the screen already shifts the ratio by nearly
  // one.
  EXPECT_NEAR(double(pageHeight) / screenHeight, 1200.0 / 96.0, 1.5);
}

TEST(DrawFonts, SystemFontIsPinnedAndIsTheDefault) {
  QImage img = makeBitmap(10, 10);
  DC dc(img);
  // No font has been selected yet, so these are the metrics of the default font.
  const TextMetrics first = dc.textMetrics();
  EXPECT_NEAR(first.height, 16, 1);
  EXPECT_EQ(first.weight, 700);
  dc.selectFont(heightFont("Arial", -30));
  // Another font was selected in between, so equal heights show that the stock object really
  // brings the default back.
  dc.selectStock(StockObject::SystemFont);
  EXPECT_EQ(dc.textMetrics().height, first.height);
}

// Each flag demands ink on one side only. When both horizontal flags are false the text is centred
// and must reach over both sides of x.
struct AlignCase {
  unsigned align;
  // Where the ink must lie relative to the reference point (50, 50).
  bool inkRightOfX, inkLeftOfX, inkBelowY, inkAboveY;
};

class TextAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheTextAroundTheReferencePoint) {
  const AlignCase c = GetParam();
  QImage img = makeBitmap(100, 100, kWhite);
  DC dc(img);
  dc.selectFont(heightFont("Arial", -20));
  dc.setBkMode(BkMode::Transparent);
  dc.setTextAlign(c.align);
  // Capital H has no part below the baseline, so baseline and bottom alignment both leave the ink
  // above y.
  dc.textOut(50, 50, "HH");
  const Rect ink = inkBox(img, kWhite);
  ASSERT_FALSE(ink.isEmpty());
  if (c.inkRightOfX) {
    EXPECT_GE(ink.left, 50);
  }
  if (c.inkLeftOfX) {
    // The right edge of the ink box is exclusive, so 51 allows ink in column 50 itself but no
    // further. The bottom check below works the same way.
    EXPECT_LE(ink.right, 51);
  }
  if (!c.inkRightOfX && !c.inkLeftOfX) {
    EXPECT_TRUE(ink.left < 50 && ink.right > 50);
  }
  if (c.inkBelowY) {
    EXPECT_GE(ink.top, 50);
  }
  if (c.inkAboveY) {
    EXPECT_LE(ink.bottom, 51);
  }
}

std::string alignCaseName(const testing::TestParamInfo<AlignCase>& info) {
  static const char* const names[] = {"LeftTop", "RightTop", "CenterTop", "LeftBaseline", "LeftBottom"};
  // Indexed by the position in the Values list, not by the flags, so both lists must be changed
  // together.
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
    DrawFlags, TextAlignment,
    testing::Values(AlignCase{TextAlign::Left | TextAlign::Top, true, false, true, false},
                    AlignCase{TextAlign::Right | TextAlign::Top, false, true, true, false},
                    AlignCase{TextAlign::Center | TextAlign::Top, false, false, true, false},
                    AlignCase{TextAlign::Left | TextAlign::Baseline, true, false, false, true},
                    AlignCase{TextAlign::Left | TextAlign::Bottom, true, false, false, true}), alignCaseName);

TEST(DrawText, OpaqueBackgroundFillsTheCellTransparentDoesNot) {
  for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
    QImage img = makeBitmap(100, 40, kWhite);
    DC dc(img);
    dc.selectFont(heightFont("Courier New", -16));
    dc.setBkMode(mode);
    dc.setBkColor(0);
    // Dark green differs from the black background and the white paper, so each of the three can
    // be counted separately.
    dc.setTextColor(rgb(0, 64, 0));
    dc.textOut(10, 10, "a b");
    const Size ext = dc.textExtent("a b");
    const int cell = ext.cx * ext.cy;
    if (mode == BkMode::Opaque) {
      // The opaque background covers the whole text cell, so the ink box equals the extent placed
      // at (10, 10), blanks included.
      EXPECT_EQ(inkBox(img, kWhite), (Rect{10, 10, 10 + ext.cx, 10 + ext.cy}));
      // Letters hide some of the background, which is why only more than half the cell is expected
      // to be black.
      EXPECT_GT(countColor(img, 0), cell / 2);
    } else {
      EXPECT_EQ(countColor(img, 0), 0);
      EXPECT_GT(countColor(img, rgb(0, 64, 0)), 0);
    }
  }
}

TEST(DrawText, EscapementOf2700RunsTheTextDownwards) {
  QImage img = makeBitmap(100, 200, kWhite);
  DC dc(img);
  Font f = heightFont("Courier New", -16);
  // Escapement is in tenths of a degree, counterclockwise from the horizontal, so 2700 is 270
  // degrees: straight down.
  f.escapement = 2700;
  dc.selectFont(f);
  dc.setBkMode(BkMode::Transparent);
  dc.textOut(50, 20, "HHHHHHHH");
  const Rect ink = inkBox(img, kWhite);
  ASSERT_FALSE(ink.isEmpty());
  // Eight letters in a column are much taller than wide; unrotated text would give the opposite
  // proportions.
  EXPECT_GT(ink.height(), 3 * ink.width());
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.right, 51) << "the tops of the letters face right, so the text lies left of the reference point";
}

TEST(DrawText, UpdateCurrentPositionAdvancesByTheExtent) {
  QImage img = makeBitmap(200, 40, kWhite);
  DC dc(img);
  dc.selectFont(heightFont("Courier New", -14));
  // With UpdateCP textOut starts at the current position and ignores its own coordinates, so the
  // zeros passed below have no effect.
  dc.setTextAlign(TextAlign::Left | TextAlign::Top | TextAlign::UpdateCP);
  dc.moveTo(5, 5);
  dc.textOut(0, 0, "abc");
  dc.textOut(0, 0, "de");
  // moveTo returns the old position. The two strings advanced x by the extent of all five letters,
  // starting from 5, and y stayed the same.
  EXPECT_EQ(dc.moveTo(0, 0), (Point{5 + dc.textExtent("abcde").cx, 5}));
}

TEST(DrawText, DrawTextInARectangleCentresAndClips) {
  QImage img = makeBitmap(100, 40, kWhite);
  DC dc(img);
  dc.selectFont(heightFont("Courier New", -14));
  dc.setBkMode(BkMode::Transparent);
  dc.drawText(Rect{0, 0, 100, 40}, "mid", TextFormat::Center | TextFormat::VCenter);
  const Rect ink = inkBox(img, kWhite);
  // The middle of the ink is compared with the middle of the rectangle, (50, 20). The tolerance is
  // there because the ink does not fill its cell evenly.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4);
  QImage small = makeBitmap(100, 40, kWhite);
  DC sdc(small);
  sdc.selectFont(heightFont("Courier New", -14));
  sdc.drawText(Rect{0, 0, 12, 40}, "clipped text", TextFormat::Left);
  // The text is far wider than 12 pixels, so both the letters and their opaque background must be
  // cut at the rectangle's right edge.
  EXPECT_LE(inkBox(small, kWhite).right, 12);
}

}  // namespace

namespace {

// Font, position and colours are the same for every call, so differences between two pictures come
// from the text alone.
QImage textPicture(std::string_view text) {
  QImage img = makeBitmap(60, 30, kWhite);
  DC dc(img);
  dc.selectFont(heightFont("Arial", -16));
  dc.textOut(2, 2, text);
  return img;
}

TEST(DrawText, BytesThatAreNotUtf8AreReadAsLatin1) {
  // The bytes c3 a9 are an e with acute accent in UTF-8. A lone e9 is not valid UTF-8 but is that
  // same letter in Latin-1.
  const QImage utf8 = textPicture("caf\xc3\xa9");
  EXPECT_EQ(textPicture("caf\xe9"), utf8);
  // Shows that the accent is visible at this size; otherwise the equality above would prove
  // nothing.
  EXPECT_NE(textPicture("cafe"), utf8);
}

}  // namespace
