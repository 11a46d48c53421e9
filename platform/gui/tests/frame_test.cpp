// The main frame's layout and settings: splitter rows, window placement, the profile file.
#include "guitest.h"

#include "platform/profile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace guitest;

namespace {

// Drives the main frame and the profile file through their public calls and compares what they
// report with values worked out by hand. The frame tests build a TestApp, whose constructor makes
// the document, the frame and its two rows, then set sizes and read them back, directly or by way
// of a Profile. The profile tests read stored values back through a second object, the raw file or
// the folder it belongs in. ScopedConfigHome comes before any Profile or TestApp, so that their
// files go to a temporary directory, and it is destroyed after them.
struct RowCase {
    int row0, row1;
};

class SplitterRows : public ::testing::TestWithParam<RowCase> {};

// The heights are checked twice because the rules differ: before the frame is shown they read back
// as set, afterwards the rows have to share the real client area.
TEST_P(SplitterRows, HeightsReadBackAsSetIncludingZero)
{
    ScopedConfigHome home;
    TestApp app;
    MainFrame& frame = *app.frame();
    const RowCase c = GetParam();
    frame.setRowHeight(0, c.row0);
    frame.setRowHeight(1, c.row1);
    EXPECT_EQ(frame.rowHeight(0), c.row0) << "before the frame is shown";
    EXPECT_EQ(frame.rowHeight(1), c.row1);

    frame.show();
    frame.resize(400, 300);
    QCoreApplication::processEvents();
    // Set again after the resize, so that the checks below measure these calls and not what the
    // layout made of the earlier heights.
    frame.setRowHeight(0, c.row0);
    frame.setRowHeight(1, c.row1);
    QCoreApplication::processEvents();
    // The last row that is not hidden takes what the others leave; a hidden row stays 0.
    if (c.row1 == 0) {
        // With {100, 0} row 1 is hidden and row 0 becomes the one that fills the frame, so 100 is
        // only its lower bound.
        EXPECT_EQ(frame.rowHeight(1), 0);
        EXPECT_GE(frame.rowHeight(0), c.row0);
    } else {
        // With {150, 250} the heights add up to 400 in a frame 300 high: row 0 keeps its 150 and
        // row 1 gets the rest, whose exact size is not fixed here.
        EXPECT_EQ(frame.rowHeight(0), c.row0);
        EXPECT_GT(frame.rowHeight(1), 0);
    }
    // A row of height 0 still counts as a row.
    EXPECT_EQ(frame.rowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Frame, SplitterRows,
                         ::testing::Values(RowCase{150, 250}, RowCase{0, 200}, RowCase{100, 0}, RowCase{60, 60}));

TEST(Frame, PlacementIsWrittenAndRestoredExactly)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    {
        // The inner scope destroys the first application before the second is built, so the
        // placement restored below can only come from the profile.
        TestApp app;
        app.frame()->moveWindow(100, 80, 640, 480);
        app.frame()->show();
        QCoreApplication::processEvents();
        app.frame()->savePlacement(profile, QStringLiteral("position"));
    }
    // The default of -1 differs from each expected value, so a key that was not written fails the
    // check.
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("maximised"), -1), 0);
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("left"), -1), 100);
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("top"), -1), 80);
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("width"), -1), 640);
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("height"), -1), 480);

    TestApp next;
    ASSERT_TRUE(next.frame()->restorePlacement(profile, QStringLiteral("position")));
    next.frame()->show();
    QCoreApplication::processEvents();
    const WindowPlacement p = next.frame()->placement();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}), (std::vector<int>{100, 80, 640, 480}));
}

TEST(Frame, APlacementIsKeptWithinTheAvailableScreen)
{
    // A profile may hold any numbers (width=40000 would make surfaces of gigabytes). The rule,
    // written out here: a size is cut to the available area (at least 1), then the window moves as
    // little as needed to lie inside that area.
    ScopedConfigHome home;
    TestApp app;
    MainFrame& frame = *app.frame();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(area.isEmpty());
    const int aw = area.width(), ah = area.height();
    // The extremes are chosen so that a sum such as left + width, 100000 plus the largest int,
    // would overflow. With 11 widths, 11 heights, 9 lefts and 5 tops the loops try 5445
    // rectangles.
    const std::vector<int> sizes = {-5, 0, 1, 200, aw / 2, aw - 1, aw, aw + 1, ah, 40000, std::numeric_limits<int>::max()};
    const std::vector<int> offsets = {std::numeric_limits<int>::min(), -100000, -1, 0, 50, aw / 2, aw - 1, aw, 100000};
    for (int width : sizes)
        for (int height : sizes)
            for (int left : offsets)
                for (int top : {offsets[1], 0, 80, ah - 1, offsets.back()}) {
                    SCOPED_TRACE(::testing::Message() << left << "," << top << " " << width << "x" << height);
                    frame.moveWindow(left, top, width, height);
                    // The size is cut first because the limits of the position depend on it: w <=
                    // aw keeps the range for x from being empty. In an area 800 wide starting at
                    // 0, left 799 with width 200 gives x = 600, and left 50 with width 801 gives w
                    // = 800 and x = 0.
                    const int w = std::min(std::max(width, 1), aw), h = std::min(std::max(height, 1), ah);
                    const int x = std::min(std::max(left, area.left()), area.left() + aw - w);
                    const int y = std::min(std::max(top, area.top()), area.top() + ah - h);
                    const WindowPlacement p = frame.placement();
                    // ASSERT stops at the first wrong rectangle, which the trace names, instead of
                    // reporting thousands.
                    ASSERT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}), (std::vector<int>{x, y, w, h}));
                }
    // A rectangle inside the area is kept exactly.
    frame.moveWindow(area.left() + 100, area.top() + 80, 640 * aw / 800, 480 * ah / 600);
    // In an 800 x 600 area this is 640 x 480 at offset 100, 80, ending at 740 and 560. The size
    // scales with the area but the offset does not, so the rectangle fits from 500 x 400 upwards.
    const WindowPlacement p = frame.placement();
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}),
              (std::vector<int>{area.left() + 100, area.top() + 80, 640 * aw / 800, 480 * ah / 600}));
}

TEST(Frame, AHugeStoredPlacementShowsAWindowNoLargerThanTheScreen)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    const QString position = QStringLiteral("position");
    // The flag has to be 0: a missing one reads as 1, and restorePlacement would then return false
    // without using the numbers.
    profile.writeInt(position, QStringLiteral("maximised"), 0);
    profile.writeInt(position, QStringLiteral("left"), 10);
    profile.writeInt(position, QStringLiteral("top"), 10);
    profile.writeInt(position, QStringLiteral("width"), 40000);
    profile.writeInt(position, QStringLiteral("height"), 40000);
    TestApp app;
    ASSERT_TRUE(app.frame()->restorePlacement(profile, position));
    app.frame()->show();
    QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(app.frame()->width(), area.width());
    EXPECT_LE(app.frame()->height(), area.height());
    // The surfaces are checked as well as the frame, since their pixels are what an uncut size
    // would cost.
    for (const View* view : app.frame()->rows) {
        EXPECT_LE(view->surface().width(), area.width());
        EXPECT_LE(view->surface().height(), area.height());
    }
}

TEST(Frame, MaximisedWritesOnlyTheFlagAndMinimisedWritesNothing)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    // Planted so that a maximised save can be seen to leave an older left value alone.
    profile.writeInt(QStringLiteral("position"), QStringLiteral("left"), 33);
    TestApp app;
    app.frame()->showMaximized();
    QCoreApplication::processEvents();
    app.frame()->savePlacement(profile, QStringLiteral("position"));
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("maximised"), -1), 1);
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("left"), -1), 33);
    EXPECT_FALSE(profile.contains(QStringLiteral("position"), QStringLiteral("width")));

    // Saving writes 0 or 1 here, so a 7 that survives shows that the minimised frame wrote
    // nothing.
    profile.writeInt(QStringLiteral("position"), QStringLiteral("maximised"), 7);
    app.frame()->showMinimized();
    QCoreApplication::processEvents();
    app.frame()->savePlacement(profile, QStringLiteral("position"));
    EXPECT_EQ(profile.getInt(QStringLiteral("position"), QStringLiteral("maximised"), -1), 7);

    // A stored "maximised" (and its default, 1) keeps the default placement.
    TestApp next;
    // The flag still holds 7 at this point: a value other than 1 also counts as maximised.
    EXPECT_FALSE(next.frame()->restorePlacement(profile, QStringLiteral("position")));
    EXPECT_FALSE(next.frame()->isMaximized());
    // Removes the whole section, so the next call meets the default flag.
    profile.remove(QStringLiteral("position"));
    EXPECT_FALSE(next.frame()->restorePlacement(profile, QStringLiteral("position")));
}

TEST(Profile, ValuesAreWrittenToTheCompanyFileAndReadBack)
{
    ScopedConfigHome home;
    {
        Profile profile(QStringLiteral("Orvane"), QStringLiteral("brisko"));
        EXPECT_EQ(profile.filePath(), home.path() + QStringLiteral("/Orvane/brisko.conf"));
        EXPECT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("SampleRate"), 22050));
        EXPECT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("DBRange"), -3));
        // QSettings reads an unquoted comma in an INI value as a list separator, so this title
        // shows that a string comes back whole.
        EXPECT_TRUE(profile.writeString(QStringLiteral("Preferences"), QStringLiteral("Title"), QStringLiteral("a b, c")));
    }
    ASSERT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/Orvane/brisko.conf")));
    QFile file(home.path() + QStringLiteral("/Orvane/brisko.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Setting]"));
    EXPECT_TRUE(text.contains("SampleRate=22050")) << "keys keep their case";

    Profile again(QStringLiteral("Orvane"), QStringLiteral("brisko"));
    // Each default differs from the stored value, so falling back to it cannot pass for a read.
    EXPECT_EQ(again.getInt(QStringLiteral("Setting"), QStringLiteral("SampleRate"), 11025), 22050);
    EXPECT_EQ(again.getInt(QStringLiteral("Setting"), QStringLiteral("DBRange"), 50), -3);
    EXPECT_EQ(again.getInt(QStringLiteral("Setting"), QStringLiteral("FFTSize"), 1024), 1024) << "absent: default";
    EXPECT_EQ(again.getInt(QStringLiteral("setting"), QStringLiteral("samplerate"), 1), 1) << "names are exact";
    EXPECT_EQ(again.getString(QStringLiteral("Preferences"), QStringLiteral("Title")), QStringLiteral("a b, c"));
    // A value that is no number reads as the default.
    again.writeString(QStringLiteral("Setting"), QStringLiteral("PreEmp"), QStringLiteral("yes"));
    // The default is 1 because a failed number conversion in Qt yields 0, which would otherwise
    // look the same.
    EXPECT_EQ(again.getInt(QStringLiteral("Setting"), QStringLiteral("PreEmp"), 1), 1);
}

TEST(Profile, ARelativeConfigHomeIsIgnoredForHomeDotConfig)
{
    // A relative XDG_CONFIG_HOME would put the profile wherever the program was started from.
    QTemporaryDir home, startedIn;
    ScopedConfigHome config;
    // ScopedConfigHome puts back only XDG_CONFIG_HOME; HOME and the working folder are saved by
    // hand. The checks that follow are EXPECTs, since an ASSERT would return before the restoring
    // lines at the end.
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldDir = QDir::currentPath();
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", "relative-config");
    // From here a relative path would resolve inside startedIn, where the emptiness check below
    // would find it.
    QDir::setCurrent(startedIn.path());
    {
        Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
        EXPECT_EQ(profile.filePath(), home.path() + QStringLiteral("/.config/Orvane/guitest.conf"));
        EXPECT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 5));
    }
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/.config/Orvane/guitest.conf")));
    EXPECT_TRUE(QDir(startedIn.path()).isEmpty()) << "nothing is written under the working folder";
    QDir::setCurrent(oldDir);
    qputenv("HOME", oldHome);
}

// A default-constructed Profile accepts writes and reports success, yet a read gives the caller's
// default: 9, not the 5 just written.
TEST(Profile, TheNoOpProfileStoresNothing)
{
    ScopedConfigHome home;
    Profile none;
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none.writeInt(QStringLiteral("Config"), QStringLiteral("Rate"), 5));
    EXPECT_EQ(none.getInt(QStringLiteral("Config"), QStringLiteral("Rate"), 9), 9);
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

}  // namespace
