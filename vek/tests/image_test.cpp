#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "recorder.h"
#include "vek/image.h"
#include "vek/lines.h"

namespace {

TEST(Image, ResamplesToTheDeviceCellsColumnByColumn) {
    Recorder::use(641, 481, 16);
    // 100 columns of 50 rows; each value names its column (mod 8) plus its row band.
    const int cols = 100, rows = 50;
    std::vector<signed char> data(cols * rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) data[c * rows + r] = static_cast<signed char>(c % 8 + (r >= 25 ? 8 : 0));
    vekdevimage(20, 100, 100, 300, 200, data.data(), cols, rows, 16);
    ASSERT_EQ(rec.greys.size(), 199u);
    for (std::size_t i = 0; i < rec.greys.size(); ++i) {
        const RecGrey& g = rec.greys[i];
        EXPECT_EQ(g.x, 101 + static_cast<int>(i));
        EXPECT_EQ(g.y, 101);
        ASSERT_EQ(g.levels.size(), 99u);
        const int c = static_cast<int>(i * (100.0 / 199));
        // The first level is the top cell: source row trunc(98 x 50 / 99) = 49, the upper band.
        EXPECT_EQ(g.levels.front(), c % 8 + 8) << i;
        EXPECT_EQ(g.levels.back(), c % 8) << i;
    }
    EXPECT_EQ(rec.greys[0].levels, rec.greys[1].levels);  // source columns repeat about twice
}

TEST(Image, LevelsStayInsideTheDeviceTable) {
    Recorder::use(641, 481, 16);
    // One column of values 0 .. maxvalue and two outside it, bottom to top.
    const signed char values[] = {0, 1, 7, 8, 15, 16, -5, 100};
    vekdevimage(20, 10, 10, 12, 19, values, 1, 8, 16);
    ASSERT_EQ(rec.greys.size(), 1u);
    // Top cell first: 100 and -5 are held to 16 and 0; 16 would be one beyond the darkest level.
    EXPECT_EQ(rec.greys[0].levels, (std::vector<int>{15, 0, 15, 15, 8, 7, 1, 0}));
}

TEST(Image, TallPicturesAndDevicesWithoutGrey) {
    Recorder::use(641, 3001, 32);
    std::vector<signed char> data(2 * 3000, 3);
    vekdevimage(20, 0, 0, 3, 2999, data.data(), 2, 3000, 31);
    ASSERT_EQ(rec.greys.size(), 2u);
    EXPECT_EQ(rec.greys[0].levels.size(), 2998u);  // taller than any fixed column buffer
    EXPECT_EQ(rec.greys[0].levels[0], 3);

    Recorder::use(641, 481, 16, false);
    vekdevline(5, 1, 1, 1, 50);
    vekdevimage(20, 0, 0, 50, 50, data.data(), 2, 3000, 31);
    EXPECT_TRUE(rec.greys.empty());
    ASSERT_EQ(rec.polylines.size(), 1u);  // pending lines are flushed all the same
}

TEST(Image, WorldRectangleAndPrinterCells) {
    Recorder::use(641, 481, 32);
    rec.params.cellwidth = rec.params.cellheight = 6;
    vekwindow(1, 1, 0);
    const signed char values[] = {0, 31};
    vekimage(0, 0, 0, 0.1f, 0.1f, values, 1, 2, 31);
    // 64 x 48 units less the frame: 63 / 6 = 10 columns of 47 / 6 = 7 cells; cell rows 0 to 3
    // come from source row 0 (trunc(j x 2 / 7)), rows 4 to 6 from row 1, top first.
    ASSERT_EQ(rec.greys.size(), 10u);
    EXPECT_EQ(rec.greys[1].x, 7);
    EXPECT_EQ(rec.greys[0].levels, (std::vector<int>{31, 31, 31, 0, 0, 0, 0}));
}

TEST(Image, OnlyTheCellsInsideTheClipAreWalked) {
    const int cols = 100, rows = 50;
    std::vector<signed char> data(cols * rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) data[c * rows + r] = static_cast<signed char>((c + r) % 16);
    Recorder::use(641, 481, 16);
    vekdevimage(20, 100, 100, 300, 200, data.data(), cols, rows, 16);
    const std::vector<RecGrey> whole = rec.greys;
    ASSERT_EQ(whole.size(), 199u);

    Recorder::use(641, 481, 16);
    vekdevclip(150, 120, 170, 130);
    vekdevimage(20, 100, 100, 300, 200, data.data(), cols, rows, 16);
    ASSERT_EQ(rec.greys.size(), 21u);
    for (std::size_t i = 0; i < rec.greys.size(); ++i) {
        const RecGrey& g = rec.greys[i];
        const RecGrey& w = whole[49 + i];  // column x = 150 + i of the whole picture
        EXPECT_EQ(g.x, 150 + static_cast<int>(i));
        EXPECT_EQ(g.y, 120);
        // Cells of rows 120..130, top first: the whole column lists rows 199 down to 101.
        EXPECT_EQ(g.levels, std::vector<int>(w.levels.begin() + (199 - 130), w.levels.begin() + (199 - 120) + 1)) << i;
    }
}

TEST(Image, FarOffOrMissingCornersDrawPromptly) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x0, y0, x1, y1;
        std::size_t columns;  // grey slot calls
    } cases[] = {
        {nan, 0, 0.5f, 0.5f, 0}, {0, 0, inf, 0.5f, 0}, {0, -inf, 0.5f, 0.5f, 0}, {0, 0, 0.5f, nan, 0},
        // A finite corner far off the device: only the 640 columns from x = 1 to the device's edge.
        {0, 0, 1e12f, 0.5f, 640}, {-1e12f, 0, 1e12f, 1e12f, 641},
    };
    const signed char values[] = {0, 5, 9, 15};
    for (const Case& c : cases) {
        Recorder::use(641, 481, 16);
        vekdevline(5, 1, 1, 1, 50);
        vekimage(20, c.x0, c.y0, c.x1, c.y1, values, 2, 2, 16);
        EXPECT_EQ(rec.greys.size(), c.columns) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
        EXPECT_EQ(rec.polylines.size(), 1u);  // pending lines are flushed all the same
        for (const RecGrey& g : rec.greys) {
            EXPECT_GE(g.x, 0);
            EXPECT_LE(g.x, 640);
            EXPECT_GE(g.y, 0);
            EXPECT_LE(g.y + static_cast<int>(g.levels.size()) - 1, 480);
        }
    }
}

TEST(Image, LargestMaximumScalesWithoutATableOfItsSize) {
    Recorder::use(641, 481, 16);
    const signed char values[] = {0, 127, 64, 127};
    // level(v) = trunc(v x 16 / maxvalue + 0.5): values up to 127 all land on level 0 or 1.
    struct Case {
        int maxvalue;
        std::vector<int> levels;  // top cell first
    } cases[] = {
        {std::numeric_limits<int>::max(), {0, 0, 0, 0}},
        {1000, {2, 1, 2, 0}},  // 127 x 0.016 + 0.5 = 2.53, 64 x 0.016 + 0.5 = 1.52
        {200, {10, 5, 10, 0}}, // 127 x 0.08 + 0.5 = 10.66, 64 x 0.08 + 0.5 = 5.62
    };
    for (const Case& c : cases) {
        rec.clear();
        vekdevimage(20, 10, 10, 12, 15, values, 1, 4, c.maxvalue);
        ASSERT_EQ(rec.greys.size(), 1u) << c.maxvalue;
        EXPECT_EQ(rec.greys[0].levels, c.levels) << c.maxvalue;
    }
}

}  // namespace
