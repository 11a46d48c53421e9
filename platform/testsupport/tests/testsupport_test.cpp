// The shared pieces of the programs' window tests: the environment the test main sets, the
// environment guard, pumping posted events, the WAV fixtures and headless runs of a program.
#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/headlessrun.h"
#include "testsupport/modalanswers.h"
#include "testsupport/programexit.h"
#include "testsupport/programtests.h"
#include "testsupport/wavfixtures.h"

#include "wavgen/wavfile.h"

#include "platform/application.h"
#include "platform/mainframe.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {
namespace {

std::optional<std::string> env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(ProgramTestMain, SetsAPrivateFolderTheFileDeviceOnTheManualClockAndNoSnapshot)
{
    const std::string dir = testDir();
    EXPECT_EQ(dir.rfind("/tmp/test-support-tests-", 0), 0u) << dir;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(env("XDG_CONFIG_HOME"), dir);
    EXPECT_EQ(env("TMPDIR"), dir);
    EXPECT_EQ(env("TEST_SUPPORT_TEST_DIR"), dir) << "the program's own name for it";
    EXPECT_EQ(testPath("a.wav"), dir + "/a.wav");
    EXPECT_EQ(env("SUITE_SOUND"), "file");
    EXPECT_EQ(env("SUITE_SOUND_CLOCK"), "manual");
    EXPECT_TRUE(env("QT_QPA_PLATFORM").has_value());
    for (const char* gone : {"SUITE_SNAPSHOT", "SUITE_SOUND_OUT", "SUITE_PRINT_PDF"})
        EXPECT_FALSE(env(gone).has_value()) << gone;
    EXPECT_FALSE(env("ORVBASE").has_value() && *env("ORVBASE") == dir) << "the ORV base only when asked";
    EXPECT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST(EnvGuard, RestoresEveryVariableToItsValueBeforeTheFirstChange)
{
    setenv("TS_SET", "old", 1);
    setenv("TS_UNSET", "old", 1);
    unsetenv("TS_ABSENT");
    unsetenv("TS_TWICE");
    {
        EnvGuard guard{{"TS_SET", "new"}, {"TS_UNSET", nullptr}, {"TS_ABSENT", "made"}};
        guard.set("TS_TWICE", "first");
        guard.set("TS_TWICE", "second");
        guard.set("TS_SET", "newer");
        EXPECT_EQ(env("TS_SET"), "newer");
        EXPECT_FALSE(env("TS_UNSET").has_value());
        EXPECT_EQ(env("TS_ABSENT"), "made");
        EXPECT_EQ(env("TS_TWICE"), "second");
    }
    EXPECT_EQ(env("TS_SET"), "old");
    EXPECT_EQ(env("TS_UNSET"), "old");
    EXPECT_FALSE(env("TS_ABSENT").has_value());
    EXPECT_FALSE(env("TS_TWICE").has_value());
    unsetenv("TS_SET");
    unsetenv("TS_UNSET");
}

TEST(Pump, DeliversEventsPostedWhileHandlingOthers)
{
    int delivered = 0;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        ++delivered;
        QMetaObject::invokeMethod(&context, [&] { ++delivered; }, Qt::QueuedConnection);
    });
    pump();
    EXPECT_EQ(delivered, 2);
}

TEST(WavFixtures, StereoFileHoldsBothChannelsAndASilentRightWhereItIsShort)
{
    const auto tone = toneSamples(1000, 8000, 16, 10000);
    ASSERT_EQ(tone.size(), 16u);
    EXPECT_EQ(tone[0], 0);
    EXPECT_EQ(tone[2], 10000) << "a quarter period at 8 samples per period";
    EXPECT_EQ(tone[6], -10000);
    EXPECT_EQ(toneSamples(1000, 8000, 1, 10000, M_PI / 2)[0], 10000) << "the phase";

    const std::string path = stereoWav("fixture.wav", 8000, tone, {7, -7});
    EXPECT_EQ(path, testPath("fixture.wav"));
    const auto wav = wavgen::readWav(path);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.rate, 8000);
    EXPECT_EQ(wav->format.channels, 2);
    const auto samples = wav->samples16();
    ASSERT_EQ(samples.size(), 32u);
    EXPECT_EQ(samples[4], tone[2]);
    EXPECT_EQ(samples[1], 7);
    EXPECT_EQ(samples[3], -7);
    EXPECT_EQ(samples[5], 0) << "past the right channel's samples";
}

TEST(HeadlessRun, ErrorOutputIsCollectedApartFromStandardOutput)
{
    const HeadlessRun run = runHeadless("/bin/sh", testPath("x.png"), {"-c", "echo out; echo err >&2; echo more >&2"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "out\n");
    EXPECT_EQ(run.errors, "err\nmore\n");
    for (const auto& entry : std::filesystem::directory_iterator(testDir()))
        EXPECT_EQ(entry.path().filename().string().rfind("headless-errors-", 0), std::string::npos) << entry.path();
}

// A program whose destroy and exit steps leave marks in the profile.
class MarkingFrame : public platform::MainFrame {
protected:
    void onDestroy() override
    {
        platform::Application::instance()->profile().writeInt(QStringLiteral("Marks"), QStringLiteral("destroyed"), 1);
    }
};

class MarkingApp : public platform::Application {
public:
    MarkingApp() : Application(QStringLiteral("marking"))
    {
        setRegistryKey(QStringLiteral("Orvane"));
        platform::DocumentTemplate t;
        t.strings = QStringLiteral("Marking\n\nMarking\n\n\nMarking.Document\nMarking Document");
        t.makeFrame = [] { return std::make_unique<MarkingFrame>(); };
        setDocumentTemplate(std::move(t));
        platform::CommandLineInfo info;
        processShellCommand(info);
        mainFrame()->show();
    }
    int exitInstance() override
    {
        profile().writeInt(QStringLiteral("Marks"), QStringLiteral("framed"), mainFrame() && document() ? 1 : 0);
        return 5;
    }
};

class ProgramExit : public ::testing::TestWithParam<ExitBy> {};

TEST_P(ProgramExit, LeavingThenTheEndOfRunWithTheFrameStillThere)
{
    const QString path = platform::Profile::pathFor(QStringLiteral("Orvane"), QStringLiteral("marking"));
    QFile::remove(path);
    MarkingApp app;
    {
        platform::CommandBlocker busy;  // the window refuses to close: nothing ends
        EXPECT_EQ(exitProgram(app, GetParam()), -1);
        EXPECT_NE(app.mainFrame(), nullptr);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_EQ(exitProgram(app, GetParam()), 5);
    EXPECT_EQ(app.mainFrame(), nullptr);
    const platform::Profile profile(QStringLiteral("Orvane"), QStringLiteral("marking"));
    EXPECT_EQ(profile.getInt(QStringLiteral("Marks"), QStringLiteral("destroyed"), 0), 1);
    EXPECT_EQ(profile.getInt(QStringLiteral("Marks"), QStringLiteral("framed"), 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Leaving, ProgramExit, ::testing::Values(ExitBy::FileExit, ExitBy::CloseWindow));

TEST(HeadlessRun, TheProgramSeesNoDisplayTheSnapshotAndTheOverrides)
{
    EnvGuard outside{{"DISPLAY", ":99"}, {"TS_INHERITED", "yes"}, {"TS_REMOVED", "yes"}};
    const std::string png = testPath("env.png");
    const HeadlessRun run =
        runHeadless("/usr/bin/env", png, {}, {{"SUITE_SNAPSHOT_AFTER_MS", "5"}, {"TS_REMOVED", nullptr}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.png, png);
    const std::string& out = run.output;
    const std::string expected[] = {"QT_QPA_PLATFORM=offscreen", "SUITE_SOUND=file", "SUITE_SNAPSHOT=" + png,
                                    "SUITE_SNAPSHOT_AFTER_MS=5", "TS_INHERITED=yes"};
    for (const std::string& line : expected)
        EXPECT_NE(("\n" + out).find("\n" + line + "\n"), std::string::npos) << line << " in\n" << out;
    EXPECT_EQ(("\n" + out).find("\nDISPLAY="), std::string::npos);
    EXPECT_EQ(out.find("TS_REMOVED"), std::string::npos);
}

TEST(HeadlessRun, ExitStatusArgumentsAndAProgramThatDoesNotStart)
{
    const HeadlessRun three = runHeadless("/bin/sh", testPath("x.png"), {"-c", "echo \"$0\"; exit 3", "arg"});
    EXPECT_EQ(three.exitStatus, 3);
    EXPECT_EQ(three.output, "arg\n");
    const HeadlessRun killed = runHeadless("/bin/sh", testPath("x.png"), {"-c", "kill -9 $$"});
    EXPECT_EQ(killed.exitStatus, -1);
    const HeadlessRun missing = runHeadless(testPath("no-such-program"), testPath("x.png"));
    EXPECT_EQ(missing.exitStatus, -1);
    EXPECT_EQ(missing.output, "");
}

TEST(ModalAnswers, TheLatestAnswerStaysUntilReplacedAndNullLetsDialogsRun)
{
    QDialog dialog;
    std::string log;
    answerModalDialogs([&](QDialog&) {
        log += "first ";
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_EQ(platform::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(platform::runModal(dialog), QDialog::Accepted);
    answerModalDialogs([&](QDialog&) {
        log += "second ";
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(platform::runModal(dialog), QDialog::Rejected);
    answerModalDialogs(nullptr);
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(platform::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(log, "first first second ");
}

#ifdef GUI_DEMO_PATH
TEST(HeadlessRun, AProgramOnTheShellSavesItsWindowAndPrintsThePath)
{
    const std::string png = testPath("demo.png");
    const HeadlessRun run = runHeadless(GUI_DEMO_PATH, png);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find(png), std::string::npos) << run.output;
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}
#endif

}  // namespace
}  // namespace testsupport
