#include "fixtures.h"
#include "panels.h"

#include <gtest/gtest.h>

namespace vorrel {
namespace {

TEST(VorrelPanels, CellsAndGrids) {
    struct Case {
        std::vector<Panel> on;
        int cells, columns, rows;
    };
    const Case cases[] = {
        {{Dx1, Dx2, Cx, Stats}, 4, 2, 2},              // the defaults
        {{Dx1, Dx2, Overlay}, 1, 1, 1},                // one panel with both histograms
        {{Dx2, Overlay}, 1, 1, 1},                     // nothing to overlay on: Dx2 alone
        {{Dx1, Cum1, Dx2, Cum2, Overlay}, 2, 2, 1},
        {{Dx1, Cum1, Dx2, Cum2, Qx, Jitter, Shimmer, Cx, Phonet, Stats}, 10, 4, 3},
        {{Dx1, Dx2, Qx, Jitter, Cx, Stats}, 6, 3, 2},
        {{Dx1, Cum1, Dx2, Cum2, Qx, Jitter, Cx, Phonet, Stats}, 9, 3, 3},
        {{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PanelFlags f;
        f.on.fill(0);
        for (Panel p : c.on) f[p] = 1;
        EXPECT_EQ(f.cellCount(), c.cells);
        Grid g = panelGrid(c.cells, false);
        EXPECT_EQ(g.columns, c.columns) << c.cells;
        EXPECT_EQ(g.rows, c.rows) << c.cells;
        EXPECT_EQ(g.height, float(c.rows));
        if (c.cells) {
            EXPECT_FLOAT_EQ(panelGrid(c.cells, true).height, 1.05f * c.rows);
        }
    }
    EXPECT_EQ(panelGrid(13, false).columns, 0);
    EXPECT_EQ(PanelFlags().cellCount(), 4);
}

TEST(VorrelPanels, CommandsNeedTheItemsTheirPanelsShow) {
    Recording r;
    EXPECT_FALSE(panelEnabled(Dx1, r));  // nothing without periods
    r = test::txRecording({10000});
    EXPECT_TRUE(panelEnabled(Dx1, r));
    EXPECT_TRUE(panelEnabled(Jitter, r));
    EXPECT_FALSE(panelEnabled(Cum1, r));
    EXPECT_FALSE(panelEnabled(Shimmer, r));
    EXPECT_FALSE(panelEnabled(Qx, r));
    r.m_lx = std::vector<std::int16_t>{};
    EXPECT_TRUE(panelEnabled(Qx, r));
    PanelFlags f;
    f.on.fill(1);
    f.dropUnavailable(r);  // LX without SP
    EXPECT_EQ(f[Shimmer], 0);
    EXPECT_EQ(f[Phonet], 0);
    EXPECT_EQ(f[Qx], 1);
    EXPECT_EQ(f[Cum1], 1);  // percentiles stay drawn
}

}  // namespace
}  // namespace vorrel
