/*
 * Checks the reader and writer of Hershey glyphs on in-memory streams, without files or the
 * command-line tool. A small two-glyph text is parsed and compared point by point, then parsed
 * again and written out as vector-font text. Broken records and glyphs that cannot be stored have
 * tests of their own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "hershey.h"

namespace {

// Two glyphs: a space (extents only) and a glyph with two strokes whose record continues on
// the next line, as long records do in the .jhf files.
const char* const kTwoGlyphs =
    "  699  1JZ\n"
    "  700  6H\\RFRT RR\n"
    "YS[\n";

// The line break falls inside a pair: R ends one line and Y starts the next, giving (0, 7). The
// six pairs of glyph 700 are the extents, four points and one lift, which is kept only as penUp on
// the point after it.
TEST(Hershey, ReadsExtentsStrokesAndContinuedRecords) {
    std::istringstream in(kTwoGlyphs);
    std::string error;
    auto glyphs = vffont::readHershey(in, error);
    ASSERT_TRUE(glyphs) << error;
    ASSERT_EQ(glyphs->size(), 2u);
    EXPECT_EQ((*glyphs)[0].left, -8);
    EXPECT_EQ((*glyphs)[0].right, 8);
    EXPECT_TRUE((*glyphs)[0].points.empty());
    const auto& g = (*glyphs)[1];
    EXPECT_EQ(g.left, -10);
    EXPECT_EQ(g.right, 10);
    ASSERT_EQ(g.points.size(), 4u);
    EXPECT_EQ(g.points[0].x, 0);
    EXPECT_EQ(g.points[0].y, -12);
    EXPECT_TRUE(g.points[0].penUp);
    EXPECT_FALSE(g.points[1].penUp);
    EXPECT_EQ(g.points[1].y, 2);
    EXPECT_TRUE(g.points[2].penUp);
    EXPECT_EQ(g.points[3].x, 1);
    EXPECT_EQ(g.points[3].y, 9);
}

// In turn: a count that is no number, six pairs promised but three present, and a record that ends
// before its count.
TEST(Hershey, RefusesBrokenRecords) {
    for (const char* text : {"  700  xH\\\n", "  700  6H\\RFRT\n", "  700\n"}) {
        std::istringstream in(text);
        std::string error;
        EXPECT_FALSE(vffont::readHershey(in, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Hershey, WritesVectorFontTextWithPenLifts) {
    std::istringstream in(kTwoGlyphs);
    std::string error;
    auto glyphs = vffont::readHershey(in, error);
    ASSERT_TRUE(glyphs);
    std::ostringstream out;
    // Starts at -1 so that the expected 0 can only come from the call.
    int skipped = -1;
    vffont::writeVectorFont(out, *glyphs, 32, 255, skipped);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(out.str(),
              "32: -8 8: -64 -64:\n"
              "33: -10 10: 0 -12: 0 2: -64 0: 0 7: 1 9: -64 -64:\n");
}

// A glyph left out still uses up its code: wide takes 125, low 126 and the first ok 127. The
// second ok would be 128, past the last code, and is the third one skipped.
TEST(Hershey, LeavesOutGlyphsBeyondTheLastCodeOrTheFormat) {
    vffont::Glyph wide{-70, 70, {}};          // width 140: above the format's 127
    vffont::Glyph low{-5, 5, {{0, 50, true}}};  // y 50 below the lowest storable 41
    vffont::Glyph ok{-5, 5, {{0, 0, true}}};
    std::ostringstream out;
    int skipped = 0;
    vffont::writeVectorFont(out, {wide, low, ok, ok}, 125, 127, skipped);
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(out.str(), "127: -5 5: 0 0: -64 -64:\n");
}

}  // namespace
