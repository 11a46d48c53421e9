#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "recorder.h"
#include "testfiles.h"
#include "vek/build.h"
#include "vek/lines.h"
#include "vek/text.h"

namespace {

// One world unit per device unit, so font units equal device units at size 21.
void unitWorld() {
    Recorder::use(641, 481);
    vekwindow(640, 480, 0);
    vekfont("");
}

using Box = RecBox;

TEST(VectorText, BuiltinWidthsAndGlyphlessCharacters) {
    unitWorld();
    struct Case {
        const char* s;
        int proportional;
        float width;
    } cases[] = {
        {" ", 1, 16}, {"M", 1, 24}, {"i", 1, 8}, {"i", 0, 30}, {"Mi", 0, 60}, {"A\x01" "B", 1, 0}, {"", 1, 0},
    };
    const float ab = vekfontwidth("AB", 21, 0, 1);
    for (const Case& c : cases) {
        const float expected = c.width > 0 || *c.s == 0 ? c.width : ab;
        EXPECT_FLOAT_EQ(vekfontwidth(c.s, 21, 0, c.proportional), expected) << c.s;
        EXPECT_FLOAT_EQ(vekfontwidth(c.s, 42, 0, c.proportional), 2 * expected) << c.s;
    }
    vekfonttext(5, 10, 10, " \x01", 21, 0, 1);
    vekflush();
    EXPECT_TRUE(rec.polylines.empty());
}

TEST(VectorText, FixedPitchCentresTheGlyphInTheWidestCell) {
    unitWorld();
    vekfonttext(5, 100, 100, "i", 21, 0, 1);
    vekflush();
    const auto proportional = rec.polylines;
    rec.clear();
    vekfonttext(5, 100, 100, "i", 21, 0, 0);
    vekflush();
    ASSERT_EQ(rec.polylines.size(), proportional.size());
    ASSERT_FALSE(proportional.empty());
    for (std::size_t i = 0; i < proportional.size(); ++i) {
        ASSERT_EQ(rec.polylines[i].xy.size(), proportional[i].xy.size());
        for (std::size_t j = 0; j < proportional[i].xy.size(); j += 2) {
            EXPECT_EQ(rec.polylines[i].xy[j], proportional[i].xy[j] + 11);
            EXPECT_EQ(rec.polylines[i].xy[j + 1], proportional[i].xy[j + 1]);
        }
    }
}

TEST(VectorText, CapitalHeightIsTheSize) {
    unitWorld();
    vekfonttext(5, 100, 100, "H", 42, 0, 1);
    vekflush();
    const Box b = boxOf(rec.polylines);
    EXPECT_EQ(b.y0, 100);
    EXPECT_EQ(b.y1, 142);
}

TEST(VectorText, RotatedTextKeepsItsProportionsOnUnequalWorldUnits) {
    Recorder::use(641, 481);
    vekwindow(2, 1, 0);  // 320 device units per world x unit, 480 per world y unit
    ASSERT_NE(vekstate.xscale, vekstate.yscale);
    vekfonttext(5, 1, 0.5f, "E", 0.2f, 0, 1);
    vekflush();
    const Box upright = boxOf(rec.polylines);
    rec.clear();
    vekfonttext(5, 1, 0.5f, "E", 0.2f, 90, 1);
    vekflush();
    const Box turned = boxOf(rec.polylines);
    // Upright, the size is measured in world y; turned, in world x (the direction across it).
    EXPECT_NEAR(upright.y1 - upright.y0, 0.2 * 480, 1);
    EXPECT_NEAR(turned.x1 - turned.x0, 0.2 * 320, 1);
    const double uprightShape = double(upright.x1 - upright.x0) / (upright.y1 - upright.y0);
    const double turnedShape = double(turned.y1 - turned.y0) / (turned.x1 - turned.x0);
    EXPECT_NEAR(turnedShape, uprightShape, 0.03);
}

TEST(VectorText, FitShrinksInStepsAndCentres) {
    unitWorld();
    // "MMMM" is 96 units at size 21; ten steps of 0.95 bring it under 60.
    vekfontfit(5, 300, 200, 60, 21, 0, "MMMM", 1);
    const auto fitted = rec.polylines;
    rec.clear();
    const float size = 21 * std::pow(0.95f, 10);
    const float w = vekfontwidth("MMMM", size, 0, 1);
    EXPECT_LE(w, 60);
    EXPECT_GT(vekfontwidth("MMMM", size / 0.95f, 0, 1), 60);
    vekfonttext(5, 300 - w / 2, 200, "MMMM", size, 0, 1);
    vekflush();
    ASSERT_FALSE(fitted.empty());
    ASSERT_EQ(fitted.size(), rec.polylines.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_EQ(fitted[i].xy, rec.polylines[i].xy);
}

TEST(VectorText, TurnedFitIsCentredAndStaysWithinItsLength) {
    // "HIH" has its ink 4 font units inside both ends of its advance, so the ink is centred on
    // the point exactly when the advance is.
    // The older build shrinks once, to exactly the length; the current one in steps of 0.95.
    struct Case {
        float worldx, worldy;  // the window: unequal device units per world unit
        float angle;
        int lengthDev;         // room along the text in device units
        bool older;
    } cases[] = {
        {2, 1, 90, 24, false}, {2, 1, 90, 240, false}, {2, 1, 270, 24, false}, {1, 2, 90, 24, false},
        {1, 2, 90, 240, false}, {1, 2, 270, 24, false}, {2, 1, 90, 24, true},    {2, 1, 90, 240, true},
        {2, 1, 270, 24, true},  {1, 2, 90, 24, true},   {1, 2, 90, 240, true},   {1, 2, 270, 24, true},
    };
    for (const Case& c : cases) {
        Recorder::use(641, 481);
        vekusebuild(c.older ? vekbuild::older : vekbuild::current);
        vekwindow(c.worldx, c.worldy, 0);
        ASSERT_NE(vekstate.xscale, vekstate.yscale);
        const float size = 16 / vekstate.xscale;  // 16 device units across the turned text
        const float length = c.lengthDev / vekstate.yscale;
        vekfontfit(5, 320 / vekstate.xscale, 240 / vekstate.yscale, length, size, c.angle, "HIH", 1);
        vekusebuild(vekbuild::current);
        const Box b = boxOf(rec.polylines);
        ASSERT_FALSE(rec.polylines.empty());
        const int ink = b.y1 - b.y0;
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, 240, 1.5) << c.worldx << " " << c.angle << " " << c.lengthDev;
        EXPECT_LE(ink, c.lengthDev) << c.worldx << " " << c.angle << " " << c.lengthDev;
        // Shrunk only as far as needed: unshrunk the advance is 39.6 device units, the ink 44/52 of it.
        const double unshrunkInk = 39.6 * 44 / 52;
        EXPECT_GE(ink, std::min(unshrunkInk, 0.95 * c.lengthDev * 44 / 52) - 2)
            << c.worldx << " " << c.angle << " " << c.lengthDev;
        if (c.older) {
            EXPECT_NEAR(ink, std::min(unshrunkInk, c.lengthDev * 44.0 / 52), 2) << c.worldx << " " << c.angle;
        }
    }
}

TEST(VectorText, FitWithNoRoomDrawsNothing) {
    unitWorld();
    for (float length : {0.0f, -1.0f, NAN}) {
        vekfontfit(5, 300, 200, length, 21, 0, "MMMM", 1);
        EXPECT_TRUE(rec.polylines.empty()) << length;
    }
}

TEST(VectorText, DeviceVectorTextSlotDrawsAndMeasures) {
    rec.withFonttext = true;
    Recorder::use(641, 481);
    rec.withFonttext = false;
    vekwindow(640, 480, 0);
    EXPECT_FLOAT_EQ(vekfontwidth("abcd", 20, 0, 1), 40);  // 4 characters of half the size
    vekfonttext(7, 100, 50, "abcd", 20, 0, 1);
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0].s, "abcd@20");
    EXPECT_EQ(rec.texts[0].x, 100);
    EXPECT_EQ(rec.texts[0].y, 50);
    EXPECT_TRUE(rec.polylines.empty());
}

TEST(DeviceText, ClippedWholeOrByCharacter) {
    struct Case {
        int x, y;
        const char* s;
        std::vector<std::pair<int, std::string>> expected;  // x and text of each driver call
    } cases[] = {
        {100, 100, "abc", {{100, "abc"}}},
        {180, 100, "abcdef", {{180, "a"}, {188, "b"}, {196, "c"}}},  // cells end at 187, 195, 203 > 200 from d
        {92, 100, "abc", {{100, "b"}, {108, "c"}}},
        {100, 190, "abc", {}},  // sticks out at the top
        {100, 95, "abc", {}},   // sticks out at the bottom
        {300, 100, "abc", {}},
    };
    for (const Case& c : cases) {
        Recorder::use(641, 481);  // 8 x 12 character cells
        vekdevclip(100, 100, 203, 200);
        vekdevtext(3, c.x, c.y, c.s);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& t : rec.texts) got.push_back({t.x, t.s});
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y << " " << c.s;
    }
}

TEST(DeviceText, WorldPositionAndStringWidth) {
    Recorder::use(641, 481);
    vektext(4, 0.5f, 0.5f, "hi");
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0].x, 320);
    EXPECT_EQ(rec.texts[0].y, 240);
    EXPECT_FLOAT_EQ(vekstrwidth("hi"), 16.0f / 640);
    EXPECT_FLOAT_EQ(vekcharheight(), 12.0f / 480);
}

}  // namespace

namespace {

// The workbench's build measures the advance projected on the x axis and fits in one step.
struct OlderBuild {
    OlderBuild() { vekusebuild(vekbuild::older); }
    ~OlderBuild() { vekusebuild(vekbuild::current); }
};

TEST(VectorText, OlderBuildProjectsWidthsAndFitsOnce) {
    unitWorld();
    OlderBuild older;
    EXPECT_NEAR(vekfontwidth("M", 21, 60, 1), 12, 1e-4);
    // "MMMM" is 96 wide: fitted into 48 at size 21 it is drawn once at size 10.5, centred on 48.
    vekfontfit(5, 300, 200, 48, 21, 0, "MMMM", 1);
    const auto fitted = rec.polylines;
    rec.clear();
    vekfonttext(5, 300 - 24, 200, "MMMM", 10.5f, 0, 1);
    vekflush();
    ASSERT_FALSE(fitted.empty());
    ASSERT_EQ(fitted.size(), rec.polylines.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_EQ(fitted[i].xy, rec.polylines[i].xy);
}

TEST(VectorText, FitSpanIsTheStretchTheFittedTextCovers) {
    // "HIH" has its ink 4 of every 52 font units inside its advance: the ink lies within the
    // span and fills most of it.
    struct Case {
        bool older;
        float angle;
        int lengthDev;
    } cases[] = {
        {false, 0, 300}, {false, 0, 20}, {false, 90, 300}, {false, 90, 20},
        {true, 0, 300},  {true, 0, 20},  {true, 90, 300},  {true, 90, 20},
    };
    for (const Case& c : cases) {
        Recorder::use(641, 481);
        vekwindow(2, 1, 0);  // 320 device units per world x unit, 480 per world y unit
        if (c.older) vekusebuild(vekbuild::older);
        const bool upright = c.angle == 0;
        const float perUnit = upright ? vekstate.xscale : vekstate.yscale;  // along the text
        const float size = 16 / (upright ? vekstate.yscale : vekstate.xscale);
        const float x = 1, y = 0.5f, length = c.lengthDev / perUnit;
        double start = 0, end = 0;
        const int drawn = vekfontfitspan(length, size, c.angle, "HIH", 1, &start, &end);
        vekfontfit(5, x, y, length, size, c.angle, "HIH", 1);
        vekusebuild(vekbuild::current);
        const Box b = boxOf(rec.polylines);
        const std::string what = std::string(c.older ? "older " : "") + std::to_string(c.angle) + " " +
                                 std::to_string(c.lengthDev);
        EXPECT_EQ(drawn, 1) << what;
        const double origin = upright ? 320 : 240;  // the point along the text, device units
        const double from = origin + start * perUnit, to = origin + end * perUnit;
        const int inkFrom = upright ? b.x0 : b.y0, inkTo = upright ? b.x1 : b.y1;
        EXPECT_GE(inkFrom, from - 1) << what;
        EXPECT_LE(inkTo, to + 1) << what;
        EXPECT_GE(inkTo - inkFrom, 0.8 * (to - from)) << what;
    }
    Recorder::use(641, 481);
    double start = 1, end = 1;
    EXPECT_EQ(vekfontfitspan(0, 0.1f, 0, "HIH", 1, &start, &end), 0);  // no room: nothing drawn
}

}  // namespace

TEST(VectorText, ReachBelowTheBaselineAndAboveTheCapitalsIsTheInks) {
    // Drawn at size 210 upright on a world of device units, a text's ink below the baseline (400)
    // and above the capital height (610) is its reach in capital heights; glyphs within the
    // capitals (and no glyph at all) reach nowhere.
    const char* texts[] = {"(", "g", "H", "-", "gH(", "Mag (dB)", "p", "[x]", "\x01"};
    for (const char* face : {"", "triplro", "cursive"}) {
        for (const char* s : texts) {
            Recorder::use(4001, 1001);
            vekwindow(4000, 1000, 0);
            vekfont(face);
            vekfonttext(5, 500, 400, s, 210, 0, 1);  // (script faces reach back left)
            vekflush();
            const Box b = boxOf(rec.polylines);
            const double below = rec.polylines.empty() ? 0 : std::max(0, 400 - b.y0) / 210.0;
            const double above = rec.polylines.empty() ? 0 : std::max(0, b.y1 - 610) / 210.0;
            float rb = -1, ra = -1;
            vekfontreach(s, &rb, &ra);
            EXPECT_NEAR(rb, below, 0.006) << face << " " << s;
            EXPECT_NEAR(ra, above, 0.006) << face << " " << s;
        }
    }
    float rb = -1, ra = -1;
    vekfont("");
    vekfontreach("(", &rb, &ra);
    EXPECT_NEAR(rb, 7 / 21.0, 1e-6);  // a bracket of the simplex face: 16 below 9 (its baseline)
    EXPECT_NEAR(ra, 4 / 21.0, 1e-6);  // and 4 above its capitals at -12
}

namespace {

// The segments of a text drawn at (100, 100), size 21, in the current font.
std::vector<std::vector<int>> strokesOf(const char* text, int proportional = 1) {
    rec.clear();
    vekfonttext(5, 100, 100, text, 21, 0, proportional);
    vekflush();
    auto out = rec.segments();
    rec.clear();
    return out;
}

TEST(VectorText, GreekLettersAndTheMicroSignComeFromTheGreekFace) {
    // UTF-8 Greek capitals and small letters (and the micro sign, a mu; final sigma, a sigma)
    // are drawn stroke for stroke as the converted simplex Greek face draws the Latin letter it
    // puts them on: alpha to omega on A to X, a to x.
    unitWorld();
    const char* capitals[] = {"Α", "Β", "Γ", "Δ", "Ε", "Ζ", "Η", "Θ", "Ι", "Κ", "Λ", "Μ",
                              "Ν", "Ξ", "Ο", "Π", "Ρ", "Σ", "Τ", "Υ", "Φ", "Χ", "Ψ", "Ω"};
    const char* smalls[] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                            "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};
    std::vector<std::pair<std::string, std::string>> cases;
    for (int i = 0; i < 24; ++i) {
        cases.push_back({capitals[i], std::string(1, static_cast<char>('A' + i))});
        cases.push_back({smalls[i], std::string(1, static_cast<char>('a' + i))});
    }
    cases.push_back({"µ", "l"});
    cases.push_back({"ς", "r"});
    for (const auto& [greek, latin] : cases) {
        vekfont("");
        const auto drawn = strokesOf(greek.c_str());
        const float width = vekfontwidth(greek.c_str(), 21, 0, 1);
        vekfont("greeksimplex");
        EXPECT_FALSE(drawn.empty()) << greek;
        EXPECT_EQ(drawn, strokesOf(latin.c_str())) << greek;
        EXPECT_FLOAT_EQ(width, vekfontwidth(latin.c_str(), 21, 0, 1)) << greek;
    }
    vekfont("");
}

TEST(VectorText, NoCharacterVanishesWithoutAMark) {
    // "Δt (µs)" is not "t (s)", nor "Fréquence" "Frquence": every character outside ASCII that
    // no face has, and every byte that starts no UTF-8 character (a lone continuation, a cut
    // sequence, an overlong form, a surrogate, 0xFF) draws one missing-character mark: a box of
    // 16 font units with its diagonals (6 strokes), in either pitch.
    unitWorld();
    EXPECT_GT(vekfontwidth("Δt (µs)", 21, 0, 1), vekfontwidth("t (s)", 21, 0, 1) + 20);
    const auto mark = strokesOf("é");
    ASSERT_EQ(mark.size(), 6u);
    Box box;
    for (const auto& s : mark) box.add(RecPolyline{5, s});
    EXPECT_EQ(box.x1 - box.x0, 10);
    EXPECT_EQ(box.y1 - box.y0, 21);
    EXPECT_EQ(box.y0, 100);
    const struct {
        const char* s;
        int marks;
    } cases[] = {
        {"é", 1}, {"Fréquence", 1}, {"€", 1}, {"中文", 2}, {"😀", 1}, {"\x80", 1}, {"a\xC3", 1},
        {"\xC3" "a", 1}, {"\xC0\xAF", 2}, {"\xED\xA0\x80", 3}, {"\xFF", 1}, {"\xF4\x90\x80\x80", 4},
        // The ends of each sequence length (one character each) and the forms just beyond them.
        {"\xDF\xBF", 1}, {"\xE0\xA0\x80", 1}, {"\xEF\xBF\xBD", 1}, {"\xF0\x90\x80\x80", 1}, {"\xF4\x8F\xBF\xBF", 1},
        {"\xE0\x9F\xBF", 3}, {"\xF0\x8F\xBF\xBF", 4}, {"\xED\xBF\xBF", 3},
    };
    for (const auto& c : cases) {
        std::string ascii;
        for (const char* p = c.s; *p; ++p)
            if (static_cast<unsigned char>(*p) < 0x80) ascii += *p;
        for (int proportional : {1, 0}) {
            const float per = proportional ? 16 : vekfontwidth("M", 21, 0, 0);
            EXPECT_FLOAT_EQ(vekfontwidth(c.s, 21, 0, proportional),
                            vekfontwidth(ascii.c_str(), 21, 0, proportional) + c.marks * per)
                << c.s << " " << proportional;
            EXPECT_EQ(strokesOf(c.s, proportional).size(), strokesOf(ascii.c_str(), proportional).size() + 6u * c.marks)
                << c.s << " " << proportional;
        }
    }
}

TEST(VectorText, AFontsOwnHighCodesServeBytesThatStartNoCharacter) {
    // A font file with glyphs at 0xE9 and 0xED (a one-stroke glyph each): a lone 0xE9 byte and
    // the 0xED that starts a surrogate (no character) are drawn with them; the bytes after it,
    // which the font lacks, with the mark; a well-formed "é" (0xC3 0xA9) is one character, a mark.
    TempDir dir;
    dir.file("data/font/high.vf", "32: -8 8: -64 -64:\n233: -4 4: 0 0: 0 -12: -64 -64:\n237: -4 4: -2 0: 2 -12: -64 -64:\n");
    BaseDirOverride base(dir.path.string());
    unitWorld();
    vekfont("high");
    const struct {
        const char* s;
        std::size_t strokes;
    } cases[] = {{"\xE9", 1}, {"\xED\xA0\x80", 1 + 6 + 6}, {"\xC3\xA9", 6}, {"\xE9 \xE9", 2}};
    for (const auto& c : cases) EXPECT_EQ(strokesOf(c.s).size(), c.strokes) << c.s;
    vekfont("");
}

}  // namespace
