#pragma once
// A whole muffeo started inside the test process: application, frame, child view (and splash when
// asked) on the offscreen display, reading source files written by the test into a fresh current
// folder and replaying into a WAV file through the file device's manual clock.

#include "app.h"
#include "childview.h"
#include "mainframe.h"
#include "soundfixture.h"

#include "platform/soundbackend.h"
#include "testsupport/modalanswers.h"
#include "wavgen/wavfile.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace muffeo::test {

class MuffeoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int run = 0;
        folder_ = std::filesystem::path(testDir()) / ("run" + std::to_string(++run));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        base_ = std::make_unique<ScopedEnv>("ORVBASE", folder_.string());
        out_ = std::make_unique<ScopedEnv>("SUITE_SOUND_OUT", outPath());
    }
    void TearDown() override
    {
        if (app) {
            app->exitInstance();
            app.reset();
        }
        pump();
        testsupport::answerModalDialogs(nullptr);
        std::filesystem::current_path(previous_);
    }

    std::string outPath() const { return (folder_ / "replayed.wav").string(); }

    // A source file in the current folder.
    static void writeSource(const char* name, int rate, int channels, const std::vector<std::int16_t>& samples)
    {
        ASSERT_TRUE(wavgen::writeWav16(name, rate, channels, samples));
    }

    void start(bool splash = false)
    {
        app = std::make_unique<CMuffeoApp>();
        CMuffeoCommandLine commandLine;
        commandLine.showSplash = splash;
        ASSERT_TRUE(app->startUp(commandLine));
        pump();
        app->runIdleUpdates();
        pump();
    }

    CChildView* view() const { return app->view(); }
    LossProcessing& processing() const { return view()->processing(); }

    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), view()->mapToGlobal(QPointF(x, y)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &e);
    }
    // A click at a point of the picture (the view adds its 10-pixel margin).
    void click(int x, int y)
    {
        mouse(QEvent::MouseButtonPress, x + 10, y + 10);
        mouse(QEvent::MouseButtonRelease, x + 10, y + 10);
    }
    // Clicks the middle of a source button.
    void clickSource(int which)
    {
        const int across = view()->width() - 20;
        click(across * (2 * which + 1) / 6, 5);
    }

    // The file device plays `frames` frames; the view handles the returned buffers.
    void play(int frames)
    {
        platform::soundTestClock().advance(std::uint64_t(frames));
        pump();
    }

    std::vector<std::int16_t> replayed() const
    {
        const auto wav = wavgen::readWav(outPath());
        return wav ? wav->samples16() : std::vector<std::int16_t>{};
    }

    std::unique_ptr<CMuffeoApp> app;

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    std::unique_ptr<ScopedEnv> base_;
    std::unique_ptr<ScopedEnv> out_;
};

}  // namespace muffeo::test
