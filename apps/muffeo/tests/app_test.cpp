/*
 * Runs muffeo inside the test process and checks what its user would meet, from start-up warnings
 * to the bytes that reach the sound device. The fixture tests write source files first, because
 * start() loads them, and then steer the program with mouse events sent to the view and with
 * play(), which moves the manual sound clock and lets the view handle the buffers that come back.
 * Message boxes are captured, so a capture must exist before the step that may warn. The last
 * three tests do without the fixture: a bare view, the command-line parser, and the built program
 * as a separate process.
 */
#include "appfixture.h"

#include "ids.h"
#include "splashwnd.h"
#include "sourcewav.h"

#include "platform/bitmap.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "wavgen/synth.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace muffeo::test {
namespace {

constexpr int kBlock = LossProcessing::kBlockSamples;

std::vector<std::int16_t> tone(double hz, int frames, double amplitude)
{
    return wavgen::toPcm16(wavgen::tone(hz, std::size_t(frames), 44100, amplitude));
}

// Widening to int before abs matters for -32768, whose magnitude, 32768, does not fit into 16
// bits.
int peakOf(const std::vector<std::int16_t>& x)
{
    int peak = 0;
    for (std::int16_t v : x)
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// Keeps the blocks a reference processor makes.
class Blocks : public BlockOutput {
public:
    // The size arrives in bytes and a sample takes two, so half of it is the sample count.
    // Returning the full size reports the whole block as taken.
    int Write(const std::int16_t* samples, int bytes) override
    {
        all.insert(all.end(), samples, samples + bytes / 2);
        return bytes;
    }
    void SetVolume(std::uint32_t) override {}
    std::vector<std::int16_t> all;
};

class MuffeoApp : public MuffeoRun {
protected:
    // Speech in stereo with a louder right channel, so that only the left one gives the right peak.
    void writeGoodSources()
    {
        const auto left = tone(300.0, 10000, 0.1);
        std::vector<std::int16_t> stereo;
        for (std::int16_t v : left) {
            stereo.push_back(v);
            stereo.push_back(20000);
        }
        writeSource("sprache.wav", 44100, 2, stereo);
        writeSource("music.wav", 44100, 1, tone(1000.0, 7000, 0.6));
        writeSource("noise.wav", 44100, 1, wavgen::toPcm16(wavgen::whiteNoise(5000, 0.3, 5)));
    }
};

TEST_F(MuffeoApp, StartUpLoadsTheThreeSourcesScaledToTheirPeaks)
{
    writeGoodSources();
    // Loading happens inside start(), so the capture has to be in place before it to see a
    // warning.
    platform::MessageBoxCapture boxes;
    start();
    EXPECT_TRUE(boxes.boxes().empty());
    const SourceSet& s = app->sources();
    EXPECT_EQ(s.counts[kSpeech], 10000);
    EXPECT_EQ(s.counts[kMusic], 7000);
    EXPECT_EQ(s.counts[kNoise], 5000);
    // Each source is scaled by its own factor: written amplitudes of 0.1, 0.6 and 0.3 come out as
    // peaks of 15000, 10000 and 5000.
    EXPECT_EQ(peakOf(s.samples[kSpeech]), 15000);
    EXPECT_EQ(peakOf(s.samples[kMusic]), 10000);
    EXPECT_EQ(peakOf(s.samples[kNoise]), 5000);
    EXPECT_EQ(s.samples[kSpeech][0], 0) << "the left channel, not the constant right one";

    EXPECT_EQ(app->frame()->windowTitle(), QStringLiteral("Muffovia"));
    ASSERT_NE(app->frame()->commandAction(kIdHomePage), nullptr);
    EXPECT_EQ(app->frame()->commandAction(kIdHomePage)->text().remove('&'), QStringLiteral("Muffeo Home Page"));
    EXPECT_FALSE(app->replayer().IsOpen()) << "silent until a source is switched on";
}

TEST_F(MuffeoApp, SourcesAreFoundInTheDataFolderOfTheBaseDirectoryWhenNotInTheCurrentOne)
{
    // The data folder lies two levels below the base directory, hence the two parent steps. This
    // setting replaces the fixture's own ORVBASE, and no source is written to the current folder,
    // so only the data folder can supply the files.
    const std::filesystem::path data(MUFFEO_DATA);
    ScopedEnv base("ORVBASE", data.parent_path().parent_path().string());
    platform::MessageBoxCapture boxes;
    start();
    EXPECT_TRUE(boxes.boxes().empty());
    for (int s = 0; s < kSourceCount; ++s)
        EXPECT_GT(app->sources().counts[s], 44100) << s;
    EXPECT_EQ(peakOf(app->sources().samples[kSpeech]), 15000);
}

// One file of each kind: speech is valid but all zeros, so scaling to a peak has nothing to scale
// by; music has the wrong rate; noise does not exist. The two rejected ones keep a count of 0 and
// warn in source order.
TEST_F(MuffeoApp, BadSourcesWarnAndStaySilentWhileTheirButtonsStillToggle)
{
    writeSource("sprache.wav", 44100, 1, std::vector<std::int16_t>(3000, 0));
    writeSource("music.wav", 22050, 1, tone(1000.0, 7000, 0.6));
    platform::MessageBoxCapture boxes;
    start();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Not 44.1KHz 16bit 'music.wav'"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Unable to open 'noise.wav'"));
    for (const auto& b : boxes.boxes())
        EXPECT_EQ(b.flags & platform::mb::IconMask, platform::mb::IconExclamation);
    EXPECT_EQ(app->sources().counts[kSpeech], 3000) << "a silent file loads";
    EXPECT_EQ(app->sources().counts[kMusic], 0);
    EXPECT_EQ(app->sources().counts[kNoise], 0);

    for (int s = 0; s < kSourceCount; ++s)
        clickSource(s);
    // The buttons follow the clicks even for sources with no samples, and having one switched on
    // is enough to open the device.
    for (int s = 0; s < kSourceCount; ++s)
        EXPECT_TRUE(processing().sourceOn(s)) << s;
    ASSERT_TRUE(app->replayer().IsOpen());
    play(4 * kBlock);
    const auto heard = replayed();
    ASSERT_EQ(heard.size(), std::size_t(4 * kBlock));
    EXPECT_EQ(peakOf(heard), 0) << "nothing reaches the mix";
}

TEST_F(MuffeoApp, ReplayQueuesFourBlocksRefillsEachReturnedBufferAndStopsAtOnce)
{
    writeGoodSources();
    start();
    // Copied before the first click, while the positions are still at the start, so the reference
    // processor reads the same samples as the program will.
    SourceSet reference = app->sources();
    LossProcessing expected;
    expected.setSourceOn(kMusic, true);
    // Gains are all 1 until they are first computed, so without this call the reference would
    // leave the high frequencies untouched and differ from the view's output.
    expected.UpdateHighFrequencyGains();  // the first paint did it for the view
    Blocks blocks;
    for (int b = 0; b < 8; ++b)
        expected.ProcessBlock(reference, blocks);

    clickSource(kMusic);
    ASSERT_TRUE(app->replayer().IsOpen());
    EXPECT_EQ(app->replayer().QueuedCount(), 4);
    // Opening fills four buffers in advance. With blocks of 3968 samples the music has moved 15872
    // samples, which wraps in its 7000 to position 1872.
    EXPECT_EQ(app->sources().positions[kMusic], 4 * kBlock % 7000);

    // One block at a time, so that each returned buffer is refilled before the next one ends. Four
    // refills bring the total to 31744 samples, position 3744.
    for (int b = 0; b < 4; ++b)
        play(kBlock);
    EXPECT_EQ(app->replayer().QueuedCount(), 4) << "every returned buffer is replaced";
    EXPECT_EQ(app->sources().positions[kMusic], 8 * kBlock % 7000);
    const auto heard = replayed();
    ASSERT_EQ(heard.size(), std::size_t(4 * kBlock));
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), blocks.all.begin())) << "the processed mix, block by block";
    EXPECT_GT(peakOf(heard), 5000);

    clickSource(kMusic);
    EXPECT_FALSE(app->replayer().IsOpen()) << "silent at once";
    // Buffers that were queued at the moment of closing are handled here; they must not be
    // refilled, or the position would move on.
    pump();
    EXPECT_EQ(app->sources().positions[kMusic], 8 * kBlock % 7000) << "a source switched off stays where it is";
    play(4 * kBlock);
    EXPECT_EQ(replayed().size(), std::size_t(4 * kBlock)) << "nothing more is played";
    EXPECT_FALSE(app->replayer().IsOpen());
}

TEST_F(MuffeoApp, WithoutAReplayDeviceEachStartWarnsAndTheProgramRunsOn)
{
    writeGoodSources();
    start();
    // Set after start(), as the device is opened only when a source is switched on.
    ScopedEnv none("SUITE_SOUND", "none");
    platform::MessageBoxCapture boxes;
    clickSource(kSpeech);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Failed to open replay device"));
    EXPECT_TRUE(processing().sourceOn(kSpeech));
    EXPECT_FALSE(app->replayer().IsOpen());
    clickSource(kMusic);
    EXPECT_EQ(boxes.boxes().size(), 2u) << "the next click tries again";
    // Switching speech off leaves music on, so this click also tries to open the device and warns.
    // Only the last click, which leaves nothing on, stays quiet.
    clickSource(kSpeech);
    EXPECT_EQ(boxes.boxes().size(), 3u) << "music is still on";
    clickSource(kMusic);
    EXPECT_EQ(boxes.boxes().size(), 3u) << "nothing on: nothing to open";
}

// A sound server that goes away silences replay as switching the sources off does; the window says
// so once, as for a device that cannot be opened, and the sound layer says why on standard error.
// The sources stay on, and the next click opens a fresh device.
TEST_F(MuffeoApp, ADeviceThatFailsSilencesReplayAndTheNextClickTriesAgain)
{
    writeGoodSources();
    start();
    clickSource(kMusic);
    ASSERT_TRUE(app->replayer().IsOpen());
    play(kBlock);
    platform::MessageBoxCapture boxes;
    testing::internal::CaptureStderr();
    // Two failures are reported before the events are pumped, yet just the first may reach
    // standard error and just one message box may appear.
    platform::soundTestClock().failDevices("the sound server went away");
    platform::soundTestClock().failDevices("once only");
    pump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sound: the output device failed: the sound server went away\n");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Failed to open replay device");
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
    EXPECT_FALSE(app->replayer().IsOpen());
    EXPECT_EQ(app->replayer().QueuedCount(), 0);
    EXPECT_TRUE(processing().sourceOn(kMusic));
    play(4 * kBlock);
    EXPECT_FALSE(app->replayer().IsOpen()) << "nothing reopens by itself";

    clickSource(kSpeech);
    ASSERT_TRUE(app->replayer().IsOpen());
    EXPECT_EQ(app->replayer().QueuedCount(), 4);
    for (int b = 0; b < 2; ++b)
        play(kBlock);
    EXPECT_EQ(app->replayer().QueuedCount(), 4);
    // One block was played before the failure, but the recording holds only the two since the
    // reopening: a new device starts its file afresh.
    EXPECT_EQ(replayed().size(), std::size_t(2 * kBlock));
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the new device plays on without a word";
}

// The clicks go on, off, on without pumping events in between, so the second opening meets the
// notices of the first one's buffers. Those must neither be refilled on top of the four new ones
// nor close the new device.
TEST_F(MuffeoApp, SwitchingOffAndOnAgainQuicklyKeepsFourBuffersInFlight)
{
    writeGoodSources();
    start();
    clickSource(kNoise);
    clickSource(kNoise);
    clickSource(kNoise);  // the first opening's buffers are still on their way back
    ASSERT_TRUE(app->replayer().IsOpen());
    pump();
    EXPECT_TRUE(app->replayer().IsOpen());
    EXPECT_EQ(app->replayer().QueuedCount(), 4);
    for (int b = 0; b < 3; ++b) {
        play(kBlock);
        EXPECT_TRUE(app->replayer().IsOpen());
        EXPECT_EQ(app->replayer().QueuedCount(), 4);
    }
    EXPECT_EQ(replayed().size(), std::size_t(3 * kBlock));
}

// mouse() takes view coordinates, so the 10-pixel margin is added by hand to the track's picture
// coordinates; click() adds it itself.
TEST_F(MuffeoApp, SlidersFollowADragAndKeepTheirLastValueOutsideTheTrack)
{
    writeGoodSources();
    start();
    const SliderLayout layout = view()->sliderLayout();
    const platform::Rect track = layout.tracks[kLevel];
    const int thumb = layout.thumbWidth;
    const int travel = track.width() - thumb;
    ASSERT_GT(travel, 0);
    const int y = track.top + 10;

    // The thumb's centre follows the pointer: half a thumb in from the left edge is 0 and a
    // further `travel` pixels is 1. Half the travel therefore gives 0.5, to within one pixel,
    // which is 1 / travel.
    mouse(QEvent::MouseButtonPress, track.left + thumb / 2 + travel / 2 + 10, y + 10);
    EXPECT_NEAR(processing().slider(kLevel), 0.5, 1.0 / travel);
    EXPECT_TRUE(view()->dragging(kLevel));
    mouse(QEvent::MouseMove, track.left + thumb / 2 + travel / 4 + 10, y + 200);
    const double quarter = processing().slider(kLevel);
    EXPECT_NEAR(quarter, 0.25, 1.0 / travel) << "rows do not matter while dragging";
    // Off the track to the left the move is ignored and the quarter stays. The next move is one
    // pixel inside the track, left of where the thumb's centre can go, and gives exactly 0.
    mouse(QEvent::MouseMove, track.left - 5 + 10, y + 10);
    EXPECT_EQ(processing().slider(kLevel), quarter) << "left of the track";
    mouse(QEvent::MouseMove, track.left + 1 + 10, y + 10);
    EXPECT_EQ(processing().slider(kLevel), 0.0) << "clamped";
    mouse(QEvent::MouseButtonRelease, track.left + 1 + 10, y + 10);
    EXPECT_FALSE(view()->dragging(kLevel));
    // Near the right end a drag still in progress would give a value close to 1, so an unchanged 0
    // proves that the release ended it.
    mouse(QEvent::MouseMove, track.right - 2 + 10, y + 10);
    EXPECT_EQ(processing().slider(kLevel), 0.0) << "no longer dragging";

    const platform::Rect resolution = layout.tracks[kResolution];
    click(resolution.left + 1, resolution.top + 5);
    EXPECT_EQ(processing().slider(kResolution), 0.0);
    // The click alone recomputes the bounds; nothing here calls for the update.
    EXPECT_EQ(processing().lowerBound(100), 60) << "the smearing bounds follow";
    EXPECT_EQ(processing().upperBound(100), 165);
}

TEST_F(MuffeoApp, LevelSliderSetsTheReplayVolume)
{
    writeGoodSources();
    start();
    processing().setSlider(kLevel, 0.75);
    clickSource(kSpeech);
    // The same 16-bit volume stands in the low and the high word, one for each stereo channel. The
    // shift binds tighter than the |.
    EXPECT_EQ(app->replayer().Volume(), 7567u | 7567u << 16);
    processing().setSlider(kLevel, 0.5);
    // Moving the slider does not touch the device by itself. The new volume arrives with the next
    // processed block, so one buffer has to be played and refilled first.
    play(kBlock);
    EXPECT_EQ(app->replayer().Volume(), 6553u | 6553u << 16);
}

TEST_F(MuffeoApp, ADoubleClickOnAButtonTogglesItOnce)
{
    writeGoodSources();
    start();
    // The middle of the first of three buttons that share the width inside the margins. The events
    // are sent one by one because Qt reports a double click as press, release, double click,
    // release; treating the third as another press would toggle the source back off.
    const int x = (view()->width() - 20) / 6 + 10;
    mouse(QEvent::MouseButtonPress, x, 15);
    mouse(QEvent::MouseButtonRelease, x, 15);
    mouse(QEvent::MouseButtonDblClick, x, 15);
    mouse(QEvent::MouseButtonRelease, x, 15);
    EXPECT_TRUE(processing().sourceOn(kSpeech));
    EXPECT_TRUE(app->replayer().IsOpen());
}

// Records the key presses that reach a window.
class KeyRecorder : public QObject {
public:
    int keys = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a key press and 0 for anything else. Returning false lets the
        // event go on to the window.
        keys += e->type() == QEvent::KeyPress;
        return false;
    }
};

TEST_F(MuffeoApp, TheSplashShowsAtStartAndAKeyHidesItWithoutReachingTheView)
{
    writeGoodSources();
    start(true);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(CSplashWnd::kWidth, CSplashWnd::kHeight));

    KeyRecorder recorder;
    view()->installEventFilter(&recorder);
    // Sent straight to the view, not to the splash, because a key meant for any window of the
    // program has to hide it. The second key, sent once the splash is gone, shows that the
    // recorder does see keys.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(view(), &key);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(recorder.keys, 0) << "the key was consumed";
    QKeyEvent again(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(view(), &again);
    EXPECT_EQ(recorder.keys, 1);
    view()->removeEventFilter(&recorder);
}

// The timer's period is checked first, so a wrong duration is reported as such. Then the test
// really waits for it to fire, which takes about five seconds.
TEST_F(MuffeoApp, TheSplashHidesByItselfAfterFiveSeconds)
{
    writeGoodSources();
    start(true);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->timerRunning(CSplashWnd::kHideTimer));
    EXPECT_EQ(splash->timerPeriod(CSplashWnd::kHideTimer), 5000);
    // No input reaches the program from here on, so only that timer can hide the splash; the
    // guard only keeps a broken timer from hanging the test, however slow the machine.
    QElapsedTimer guard;
    guard.start();
    while (CSplashWnd::Current() && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(MuffeoApp, AClickDuringTheSplashOnlyHidesIt)
{
    writeGoodSources();
    start(true);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // The press hides the splash and is consumed. The release that follows finds no splash, and
    // without its press it must not toggle the button.
    clickSource(kSpeech);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(processing().sourceOn(kSpeech)) << "the press went no further";
}

TEST_F(MuffeoApp, HelpCommandsOpenTheHomePageAndTheAboutBox)
{
    writeGoodSources();
    start();
    QUrl opened;
    // The replacement records the address instead of opening a browser. It refers to a local
    // variable, so the previous opener is put back straight after the command.
    const auto previous = platform::setDesktopOpener([&](const QUrl& url) {
        opened = url;
        return false;
    });
    app->frame()->routeCommand(kIdHomePage);
    platform::setDesktopOpener(previous);
    EXPECT_EQ(opened.path(), QStringLiteral("/resource/muffeo/"));

    QString title;
    // The answer must be arranged before the command, since a modal dialog would otherwise hold up
    // the test. The fixture clears it in TearDown.
    testsupport::answerModalDialogs([&](QDialog& dialog) {
        title = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    app->frame()->routeCommand(platform::cmd::AppAbout);
    EXPECT_EQ(title, QStringLiteral("About Muffeo"));
}

TEST(MuffeoView, ASmallWindowGetsTheLeastPictureClippedAtItsEdges)
{
    SourceSet sources;
    CMemPlay replayer;
    // Declared last, so the view is destroyed before the sources and the replayer it was given.
    CChildView view(sources, replayer);
    view.resize(200, 200);
    view.show();
    pump();
    view.updateWindow();
    const SliderLayout& layout = view.sliderLayout();
    // The window has room for 180 pixels between its margins, yet the picture keeps its least
    // width of 250 and loses what lies beyond the right and bottom edges.
    EXPECT_EQ(layout.tracks[kLevel].right, 250) << "laid out for a 250-pixel picture";
    EXPECT_EQ(layout.tracks[kLevel].top, 25);
    const QImage& shown = view.surface().image();
    ASSERT_EQ(shown.size(), QSize(200, 200));
    EXPECT_EQ(platform::fromQRgb(shown.pixel(5, 5)), platform::rgb(255, 255, 255)) << "the margin";
    EXPECT_EQ(platform::fromQRgb(shown.pixel(12, 12)), platform::rgb(0, 100, 0)) << "the speech button";
    // The gain curve, at full height (picture y 25 + 90 + 2) and at Bark 19.9 (x 189), still shows.
    EXPECT_EQ(platform::fromQRgb(shown.pixel(199, 10 + 117)), platform::rgb(255, 192, 0));
}

// The switch needs its dash, ignores case and may stand after another argument; a different switch
// or a plain file name leaves the splash on.
TEST(MuffeoCommandLine, OnlyNoLogoInAnyCaseTurnsTheSplashOff)
{
    struct Case {
        QStringList arguments;
        bool splash;
    };
    const Case cases[] = {{{}, true},
                          {{"-nologo"}, false},
                          {{"-NoLogo"}, false},
                          {{"nologo"}, true},
                          {{"-logo", "sprache.wav"}, true},
                          {{"sprache.wav", "-nologo"}, false}};
    for (const Case& c : cases) {
        // A new application and command line for each case, so no earlier result carries over.
        CMuffeoApp app;
        app.setArguments(c.arguments);
        CMuffeoCommandLine commandLine;
        app.parseCommandLine(commandLine);
        EXPECT_EQ(commandLine.showSplash, c.splash) << c.arguments.join(' ').toStdString();
    }
}

TEST(MuffeoProgram, RunsHeadlessOnTheBuiltSourcesAndSavesItsWindow)
{
    const std::filesystem::path data(MUFFEO_DATA);
    const QString snapshot = QString::fromStdString(testDir() + "/program.png");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process inherits none of the fixture's set-up, so display, sound, data folder and
    // snapshot are all passed through its environment. Its sound clock is the real one, as nobody
    // outside the process could advance a manual one.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SUITE_SOUND", "file");
    env.insert("SUITE_SOUND_CLOCK", "real");
    env.insert("ORVBASE", QString::fromStdString(data.parent_path().parent_path().string()));
    env.insert("SUITE_SNAPSHOT", snapshot);
    env.insert("SUITE_SNAPSHOT_AFTER_MS", "300");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(testDir()));
    program.start(MUFFEO_EXE, {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage image(snapshot);
    ASSERT_FALSE(image.isNull());
    // The speech button, switched off, under the menu bar and the 10-pixel margin.
    bool found = false;
    // Column 20 lies 10 pixels inside the left margin and so crosses the first button. The search
    // runs down the column because the menu bar's height depends on the style in use.
    for (int y = 0; y < image.height() && !found; ++y)
        found = image.pixel(20, y) == platform::toQRgb(platform::rgb(0, 100, 0));
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace muffeo::test
