#include <gtest/gtest.h>

#include "recorder.h"
#include "vek/device.h"
#include "vek/lines.h"

namespace {

TEST(Colours, IndexGivesColourStyleAndWidth) {
    struct Case {
        int index;
        vekrgb colour;
        veklinestyle style;
        int width;
    } cases[] = {
        {0, {255, 255, 255}, veklinestyle::solid, 1},
        {3, {100, 75, 50}, veklinestyle::solid, 2},
        {16, {200, 50, 50}, veklinestyle::solid, 1},
        {30, {0, 0, 0}, veklinestyle::solid, 1},
        {45, {0, 0, 0}, veklinestyle::solid, 1},
        {46, {200, 50, 50}, veklinestyle::dash, 1},
        {52, {50, 100, 200}, veklinestyle::dot, 1},
        {70, {200, 100, 0}, veklinestyle::dashdot, 1},
        {94, {150, 200, 0}, veklinestyle::dashdotdot, 1},
        {100, {250, 250, 250}, veklinestyle::dashdotdot, 1},
        {115, {10, 10, 10}, veklinestyle::dashdotdot, 1},
        {116, {0, 0, 0}, veklinestyle::solid, 1},
        {-1, {0, 0, 0}, veklinestyle::solid, 1},
    };
    for (const Case& c : cases) {
        const vekrgb got = vekindexcolour(c.index);
        EXPECT_EQ(got.red, c.colour.red) << c.index;
        EXPECT_EQ(got.green, c.colour.green) << c.index;
        EXPECT_EQ(got.blue, c.colour.blue) << c.index;
        EXPECT_EQ(vekindexstyle(c.index), c.style) << c.index;
        EXPECT_EQ(vekindexwidth(c.index), c.width) << c.index;
    }
}

TEST(Devices, TableStartsWithMetafileThenWindowDriver) {
    ASSERT_GE(vekdevicecount(), 2);
    EXPECT_EQ(vekdevices()[0].code, 'o');
    EXPECT_EQ(vekdevices()[1].code, 'W');
    EXPECT_EQ(vekdevices()[0].grey, nullptr);
    EXPECT_NE(vekdevices()[0].bar, nullptr);
}

TEST(Devices, SelectionByCodeSetsUpTheDevice) {
    Recorder::use(300, 200);
    EXPECT_EQ(vekstate.devcode, 'r');
    EXPECT_EQ(vekstate.opened, 1);
    EXPECT_EQ(vekstate.devwidth, 300);
    EXPECT_EQ(vekstate.halfcharheight, 6);
    EXPECT_EQ(vekstate.clipx1, 299);
    EXPECT_EQ(vekselect('?', 0), -1);
    EXPECT_EQ(vekstate.devcode, 'r');  // an unknown code changes nothing
}

TEST(Devices, DrawingBeforeAnyDeviceIsSetUpIsIgnored) {
    Recorder::use();
    vekstate.opened = 0;  // as at start-up: nothing set up yet
    vekdevline(5, 1, 1, 20, 20);
    vekflush();
    EXPECT_TRUE(rec.polylines.empty());
    vekstate.opened = 1;
}

}  // namespace
