// The end of a program: the exit step runs while the frame and document exist, whichever way the
// user leaves; boxes nobody can answer; the toolkit's chatter filter.
#include "guitest.h"

#include "platform/messagebox.h"
#include "platform/profile.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace guitest;

// Records what the exit step found, and how often the frame's destroy step ran.
class ExitFrame : public MainFrame {
public:
    // Points at a counter in ExitApp, so the count can still be read after the frame is gone.
    // makeFrame must set it, because onDestroy uses it without a check.
    int* destroyed = nullptr;

protected:
    void onDestroy() override { ++*destroyed; }
};

class ExitApp : public Application {
public:
    // Order matters: the template with its frame factory has to be in place before
    // processShellCommand, which creates the frame and document from it, and mainFrame() can be
    // used only after that.
    ExitApp() : Application(QStringLiteral("exittest"))
    {
        DocumentTemplate t;
        t.strings = QStringLiteral("Exit Test\n\nExit\n\n\nExit.Document\nExit Document");
        t.makeFrame = [this] {
            auto f = std::make_unique<ExitFrame>();
            f->destroyed = &destroyed;
            return f;
        };
        setDocumentTemplate(std::move(t));
        CommandLineInfo info;
        processShellCommand(info);
        mainFrame()->show();
    }
    // Notes the state before calling the base class, so the values show what the program finds on
    // entry to its exit step, whatever the base step then does.
    int exitInstance() override
    {
        ++exits;
        framedAtExit = mainFrame() != nullptr && document() != nullptr;
        destroyedBeforeExit = destroyed;
        Application::exitInstance();
        return 7;  // a status of the program's own, handed back by endInstance
    }
    int destroyed = 0;
    int exits = 0;
    bool framedAtExit = false;
    // Starts at -1, a count that can't occur, so an exit step that never ran is told apart from
    // one that ran before any destroy step.
    int destroyedBeforeExit = -1;
};

enum class Leave { FileExit, CloseWindow, EndOfRun };

struct LeaveCase {
    const char* name;
    Leave how;
};

// GoogleTest finds this by its name and argument type, and prints the row's name in place of its
// raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class Exit : public ::testing::TestWithParam<LeaveCase> {};

// Whichever way the program is left, endInstance is called last, as at the end of a real run. In
// the EndOfRun case nothing has closed the window yet, so endInstance has to bring about the
// destroy step itself.
TEST_P(Exit, TheExitStepRunsOnceWithTheFrameAndDocumentAfterTheDestroyStep)
{
    ExitApp app;
    ASSERT_NE(app.mainFrame(), nullptr);
    switch (GetParam().how) {
    case Leave::FileExit:
        ASSERT_TRUE(app.mainFrame()->routeCommand(cmd::AppExit));
        break;
    case Leave::CloseWindow:
        ASSERT_TRUE(app.mainFrame()->close());
        break;
    case Leave::EndOfRun:  // a headless run's snapshot ends the loop with the window open
        break;
    }
    EXPECT_EQ(app.endInstance(), 7);
    EXPECT_EQ(app.exits, 1);
    EXPECT_TRUE(app.framedAtExit);
    // One before the exit step and still one at the end: the destroy step came first and was not
    // repeated when the frame was deleted.
    EXPECT_EQ(app.destroyedBeforeExit, 1);
    EXPECT_EQ(app.destroyed, 1);
    EXPECT_EQ(app.mainFrame(), nullptr);
    EXPECT_EQ(app.document(), nullptr);
}

// The generator turns the row's name into the test's suffix; GoogleTest requires such names to be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Leaving, Exit,
                         ::testing::Values(LeaveCase{"FileExit", Leave::FileExit},
                                           LeaveCase{"CloseWindow", Leave::CloseWindow},
                                           LeaveCase{"EndOfRun", Leave::EndOfRun}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- boxes that nobody can answer

struct UnattendedCase {
    unsigned flags;
    int expected;  // the default button
};

class Unattended : public ::testing::TestWithParam<UnattendedCase> {
protected:
    // The switch outlives a single test, so it is reset here, where it also happens after a failed
    // check. Left on, it would keep the tests with real boxes from showing any.
    void TearDown() override { setUnattendedMessageBoxes(false); }
};

TEST_P(Unattended, ReportsCaptionAndTextOnStandardErrorAndTakesTheDefaultButton)
{
    setUnattendedMessageBoxes(true);
    testing::internal::CaptureStderr();
    const int answer = messageBox(QStringLiteral("Not a stereo file"), QStringLiteral("Loader"), GetParam().flags);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Loader: Not a stereo file\n");
    EXPECT_EQ(answer, GetParam().expected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Default buttons count from one in the order of the set: with Yes, No, Cancel, DefaultButton2
// gives No and DefaultButton3 gives Cancel. Without a default flag the first button is taken.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, Unattended,
    ::testing::Values(UnattendedCase{mb::Ok | mb::IconExclamation, IdOk},
                      UnattendedCase{mb::YesNoCancel, IdYes},
                      UnattendedCase{mb::YesNoCancel | mb::DefaultButton2, IdNo},
                      UnattendedCase{mb::YesNoCancel | mb::DefaultButton3, IdCancel},
                      UnattendedCase{mb::OkCancel | mb::DefaultButton2, IdCancel},
                      UnattendedCase{mb::RetryCancel, IdRetry},
                      // A default beyond the buttons there are falls back to the first.
                      UnattendedCase{mb::YesNo | mb::DefaultButton3, IdYes}));

// With both mechanisms on, the capture wins: the answer is the queued Cancel and not the default
// Yes, and standard error stays empty.
TEST(UnattendedBox, TheCaptureHookStillAnswersFirstAndNothingIsPrinted)
{
    setUnattendedMessageBoxes(true);
    MessageBoxCapture capture;
    capture.answer(IdCancel);
    testing::internal::CaptureStderr();
    const int answer = messageBox(QStringLiteral("Save?"), QStringLiteral("Loader"), mb::YesNoCancel);
    const std::string printed = testing::internal::GetCapturedStderr();
    // This test does not use the Unattended fixture, so it resets the switch itself, before any
    // check can end it early.
    setUnattendedMessageBoxes(false);
    EXPECT_EQ(answer, IdCancel);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.lastText(), QStringLiteral("Save?"));
}

// --- the toolkit's chatter

std::vector<std::string> handled;

// Qt takes a plain function pointer as message handler, which can't carry state, so the lines go
// into a variable outside the function.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    handled.push_back(message.toStdString());
}

TEST(ToolkitMessages, KnownHarmlessLinesAreDroppedAndOtherWarningsPassThrough)
{
    handled.clear();
    // The recorder goes in first, since the filter passes what it keeps to the handler it found on
    // installation. The handler from before is saved and put back ahead of the check.
    const QtMessageHandler before = qInstallMessageHandler(&recordMessage);
    installToolkitMessageFilter();
    installToolkitMessageFilter();  // a second installation still hands on to the recorder
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-test'");
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("QPainter::begin: Paint device returned engine == 0, type: 3");
    qInfo("an informational line");
    qInstallMessageHandler(before);
    // Of the four lines, the two about the runtime folder and size hints are dropped. The painter
    // warning and the info line arrive once each, in order, so the double installation neither
    // loses nor doubles a line.
    EXPECT_EQ(handled, (std::vector<std::string>{"QPainter::begin: Paint device returned engine == 0, type: 3",
                                                 "an informational line"}));
}

}  // namespace
