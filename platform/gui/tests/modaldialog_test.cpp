// Modal dialogs through runModal: shown and run when no hook is set, answered without being shown
// while a hook exists, nested hooks; and the start-up of a program without a document.
#include "guitest.h"

#include "platform/mainframe.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::ModalDialogHook;
using platform::runModal;

TEST(ModalDialog, WithoutAHookTheDialogRunsModallyUntilClosed)
{
    QDialog dialog;
    bool shownModally = false;
    // The timer must be queued before runModal, which blocks; its nested event loop is what fires
    // the zero-delay shot, and accept() then ends that loop.
    QTimer::singleShot(0, &dialog, [&] {
        shownModally = dialog.isVisible() && dialog.isModal();
        dialog.accept();
    });
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(shownModally);

    // The same dialog object is run a second time, so a finished run must leave it usable.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(runModal(dialog), QDialog::Rejected);
}

TEST(ModalDialog, AHookAnswersWithoutShowingAndNestedHooksRestoreTheOuterOne)
{
    QDialog first;
    QDialog second;
    std::vector<std::string> answered;
    {
        // The handler's return value becomes runModal's result. Dialogs are told apart by address,
        // so the log shows which hook answered for which dialog.
        ModalDialogHook outer([&](QDialog& d) {
            answered.push_back(&d == &first ? "outer:first" : "outer:second");
            return static_cast<int>(QDialog::Rejected);
        });
        EXPECT_EQ(runModal(first), QDialog::Rejected);
        {
            ModalDialogHook inner([&](QDialog& d) {
                EXPECT_FALSE(d.isVisible()) << "a hooked dialog is never shown";
                answered.push_back(&d == &first ? "inner:first" : "inner:second");
                // A handler may act on the dialog itself before it answers; accepting here does
                // not show it.
                d.accept();
                return static_cast<int>(QDialog::Accepted);
            });
            EXPECT_EQ(runModal(second), QDialog::Accepted);
            EXPECT_EQ(runModal(first), QDialog::Accepted);
            // Only calls made while a hook is the innermost one count for it: second and first
            // here, while the outer hook's count stays at 1 until the inner one is gone.
            EXPECT_EQ(inner.calls(), 2);
        }
        EXPECT_EQ(runModal(second), QDialog::Rejected);
        // One call came before the inner hook existed and one after it ended.
        EXPECT_EQ(outer.calls(), 2);
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"outer:first", "inner:second", "inner:first", "outer:second"}));
    // No hook left: the dialog runs for real again.
    QTimer::singleShot(0, &first, [&] { first.accept(); });
    EXPECT_EQ(runModal(first), QDialog::Accepted);
}

TEST(ModalDialog, AHookWithoutAHandlerLetsTheDialogRun)
{
    ModalDialogHook outer([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    // An empty handler still covers the outer hook. If the call fell through to the outer one, the
    // result would be Rejected and outer.calls() would be 1.
    ModalDialogHook none(nullptr);
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(outer.calls(), 0);
}

// Supplies nothing but a name, so whatever document and frame turn up in the test come from
// startWithoutDocument.
class FrameOnlyApp : public platform::Application {
public:
    FrameOnlyApp() : Application(QStringLiteral("frameonly")) {}
};

class RefusingFrame : public platform::MainFrame {
protected:
    // Stands for a frame whose creation fails; returning false here is what makes
    // startWithoutDocument report failure.
    bool onCreate() override { return false; }
};

TEST(StartWithoutDocument, MakesTheFrameAndFailsWhenTheFrameDoes)
{
    // The config home and the log are declared ahead of the application so that they outlive it;
    // the frame keeps a pointer to the log.
    guitest::ScopedConfigHome home;
    guitest::Log log;
    {
        FrameOnlyApp app;
        int framesMade = 0;
        ASSERT_TRUE(app.startWithoutDocument(QStringLiteral("Live Display"), [&] {
            ++framesMade;
            auto frame = std::make_unique<guitest::TestFrame>();
            frame->log = &log;
            frame->rowCountWanted = 1;
            return frame;
        }));
        ASSERT_NE(app.mainFrame(), nullptr);
        EXPECT_EQ(framesMade, 1);
        // The title handed in ends up as the template's string, and a document object exists even
        // though none was asked for.
        EXPECT_EQ(app.documentTemplate().strings, "Live Display");
        EXPECT_NE(app.document(), nullptr);
    }
    FrameOnlyApp refused;
    EXPECT_FALSE(refused.startWithoutDocument(QStringLiteral("Live Display"),
                                              [] { return std::make_unique<RefusingFrame>(); }));
    // A frame that refused creation is not kept as the main frame.
    EXPECT_EQ(refused.mainFrame(), nullptr);
}

TEST(ExclamationBox, ShowsTheMessageWithTheExclamationIconAndOk)
{
    // The capture has to exist before the box is raised, since it is what records the text and
    // flags checked below.
    platform::MessageBoxCapture boxes;
    platform::exclamationBox("Failed to open record device");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Failed to open record device");
    EXPECT_EQ(boxes.boxes()[0].flags, platform::mb::IconExclamation | platform::mb::Ok);
}

}  // namespace
