/*
 * Tests the program as a whole: its menus and status panes, its help pages and a headless run of
 * the real executable. The fixture tests drive a frame inside the test process through commands,
 * while the last test starts the built program and looks at the picture and help files it leaves.
 * The path rule for the help pages is also checked alone, with plain strings.
 */
#include <QDir>
#include <QImage>
#include <QUrl>

#include <filesystem>

#include "platform/desktop.h"
#include "testsupport/headlessrun.h"
#include "tarvixrun.h"
#include "helppaths.h"
#include "wavfixture.h"

namespace tarvix::test {
namespace {

using TarvixAppTest = TarvixRun;

TEST_F(TarvixAppTest, MenusPromptsAndPanesAreInPlace)
{
    struct Item {
        int id;
        const char* text;
    };
    const Item items[] = {{platform::cmd::FileNew, "&New\tCtrl+N"}, {kCmdSaveAudio, "&Save Audio"},
                          {kCmdInputFromFile, "From &File ..."},   {kCmdSystemUserDesigned, "User &Designed"},
                          {kCmdReplayOutput, "&Output"},           {platform::cmd::AppAbout, "&About Tarvix..."}};
    for (const Item& item : items) {
        // An assertion rather than an expectation, because the next line dereferences the action.
        ASSERT_NE(Frame()->commandAction(item.id), nullptr) << item.text;
        EXPECT_EQ(Frame()->commandAction(item.id)->text(), item.text);
        EXPECT_TRUE(Frame()->queryCommand(item.id).enabled()) << item.text;
    }
    EXPECT_EQ(Frame()->windowTitle(), "tarvix");
    // The panes are read after an idle pass, which brings their texts up to date.
    Frame()->runIdleUpdates();
    EXPECT_TRUE(Frame()->paneText(1).startsWith("Input Peak="));
    EXPECT_TRUE(Frame()->paneText(2).startsWith("Output Peak="));
}

TEST_F(TarvixAppTest, HelpPagesBesideTheProgram)
{
    // The help name follows the running program, which here is the test executable, hence the
    // unusual stem.
    EXPECT_TRUE(app->m_helpPath.endsWith("/tarvix_gui_tests.htm")) << app->m_helpPath.toStdString();
    EXPECT_TRUE(app->m_tutorialPath.endsWith("/tarvix_gui_teststut.htm"));
    std::vector<QString> opened;
    const auto previous = platform::setDesktopOpener([&](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        // Returning false plays a desktop that cannot open the page, which must lead to the
        // message box checked below.
        return false;
    });
    platform::MessageBoxCapture boxes;
    Command(kCmdHelpTutorial);
    // Put back before the first assertion that can leave the test, since the lambda refers to the
    // local vector.
    platform::setDesktopOpener(previous);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Unable to open '%1'").arg(app->m_tutorialPath));
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
}

TEST(TarvixHelpPaths, OnlyTheLastDotOfTheNameCounts)
{
    struct Case {
        const char* program;
        const char* help;
        const char* tutorial;
    };
    // A dot in a folder name must not be taken for the extension: "/opt/x.y/tarvix" gets ".htm"
    // appended and is not cut at "x". In "tarvix.1.exe" just ".exe" goes, so "tarvix.1" remains.
    const Case cases[] = {
        {"D:\\a.b\\prog.exe", "D:\\a.b\\prog.htm", "D:\\a.b\\progtut.htm"},
        {"/opt/x.y/tarvix", "/opt/x.y/tarvix.htm", "/opt/x.y/tarvixtut.htm"},
        {"/usr/bin/tarvix", "/usr/bin/tarvix.htm", "/usr/bin/tarvixtut.htm"},
        {"tarvix.1.exe", "tarvix.1.htm", "tarvix.1tut.htm"},
    };
    for (const Case& c : cases) {
        const HelpPaths p = HelpPathsFor(c.program);
        EXPECT_EQ(p.help, c.help);
        EXPECT_EQ(p.tutorial, c.tutorial);
    }
}

TEST(TarvixProgram, HeadlessRunDrawsTheWorkbench)
{
    const testsupport::HeadlessRun run = testsupport::runHeadless(TARVIX_EXE, TempPath("tarvix.png"));
    EXPECT_EQ(run.exitStatus, 0);
    QImage image(QString::fromStdString(run.png));
    ASSERT_FALSE(image.isNull());
    int ink = 0;
    // Looks at every second pixel in both directions, about a quarter of the picture. The mask
    // drops the alpha byte, so opaque and transparent white both count as blank.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff) ++ink;
    EXPECT_GT(ink, 200);
    // The executable's path with the suffix added is the help name that the path rule gives for a
    // program without an extension.
    for (const char* page : {".htm", "tut.htm"})
        EXPECT_TRUE(std::filesystem::exists(std::string(TARVIX_EXE) + page)) << page;
}

}  // namespace
}  // namespace tarvix::test
