/*
 * Drives the parameter, user design and print title dialogs without showing them. An installed
 * answer function takes the place of the modal loop: it types into the boxes, then accepts,
 * rejects or steps the arrows, and its return value becomes DoModal's result. Message boxes are
 * captured for the length of a test, so the wording of a refusal can be compared. The tables of
 * cases separate two limits that differ for some fields: what may be typed and how far the arrows
 * go.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "paramdlgs.h"
#include "platform/messagebox.h"
#include "printdlg.h"
#include "testsupport/modalanswers.h"
#include "updown.h"
#include "userdesigndlg.h"

namespace tarvix {
namespace {

class TarvixDialogs : public ::testing::Test {
protected:
    // The answer function is shared by the whole process and may refer to locals of the finished
    // test, so it is removed after each one.
    void TearDown() override { testsupport::answerModalDialogs(nullptr); }

    // Runs the dialog with these edit texts and OK; true when it closed with OK.
    bool RunWith(QDialog& dialog, std::function<int()> doModal, std::vector<std::pair<QLineEdit*, QString>> texts)
    {
        testsupport::answerModalDialogs([texts](QDialog& d) {
            for (const auto& [edit, text] : texts) edit->setText(text);
            // A refused accept() returns without setting a result. Starting from Rejected makes
            // d.result() tell the two apart: it turns to Accepted only if the dialog's checks let
            // the values through.
            d.setResult(QDialog::Rejected);
            d.accept();
            return d.result();
        });
        return doModal() == QDialog::Accepted;
    }

    platform::MessageBoxCapture boxes;
};

TEST_F(TarvixDialogs, NumberFieldsAreCheckedInOrderWithTheFrameworksMessages)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CNumberDlg>()> make;
        // Fields not listed here keep the value that the loop below gives them.
        std::vector<std::pair<int, QString>> texts;  // edit id, text
        const char* message;                          // empty: accepted
        int offendingEdit;
    };
    auto sine = [] { return std::make_unique<CSineDlg>(); };
    auto saw = [] { return std::make_unique<CSawtoothDlg>(); };
    auto res = [] { return std::make_unique<CResonatorDlg>(); };
    auto vowel = [] { return std::make_unique<CVowelDlg>(); };
    auto amp = [] { return std::make_unique<CAmplifierDlg>(); };
    auto band = [] { return std::make_unique<CBandPassDlg>(); };
    // Takes the dialog over, sets its limit and hands it back, so that a case can build a limited
    // dialog in one expression.
    auto below = [](std::unique_ptr<CNumberDlg> dlg, double limit) {
        dlg->AcceptBelow(limit);
        return dlg;
    };
    auto low8k = [&] { return below(std::make_unique<CLowPassDlg>(), 4000.0); };
    auto high8k = [&] { return below(std::make_unique<CHighPassDlg>(), 4000.0); };
    // Half of the odd rate 4001 is 2000.5, so 2000 is the highest whole number below it and 2001
    // is refused.
    auto band4001 = [&] { return below(std::make_unique<CBandPassDlg>(), 2000.5); };
    // The pairs sit on both sides of a limit, such as 5000 and 6000 for the sine or -100 and -101
    // for the gain. In the resonator case with two bad fields the frequency box 1008 is filled
    // first, yet the message must concern 1002: the order of checking belongs to the dialog, not
    // to the order of typing. A text that is no number gets a message without a range.
    const Case cases[] = {
        {"sine 6000", sine, {{1000, "6000"}}, "Please enter an integer between 1 and 5000.", 1000},
        {"sine 5000", sine, {{1000, "5000"}}, "", 0},
        {"sine not a number", sine, {{1000, "12a"}}, "Please enter a positive integer.", 1000},
        {"sawtooth 0", saw, {{1002, "0"}}, "Please enter an integer between 1 and 10000.", 1002},
        {"sawtooth 7000", saw, {{1002, "7000"}}, "", 0},
        {"resonator both out of range", res, {{1008, "9000"}, {1002, "9000"}},
         "Please enter an integer between 1 and 5000.", 1002},
        {"resonator frequency out of range", res, {{1008, "9000"}, {1002, "50"}},
         "Please enter an integer between 1 and 5000.", 1008},
        {"formants up to 20000", vowel, {{1014, "20000"}, {1016, "6000"}, {1004, "1"}}, "", 0},
        {"third formant 20001", vowel, {{1004, "20001"}}, "Please enter an integer between 1 and 20000.", 1004},
        {"gain -100", amp, {{1019, "-100"}}, "", 0},
        {"gain -101", amp, {{1019, "-101"}}, "Please enter an integer between -100 and 100.", 1019},
        {"gain not a number", amp, {{1019, "loud"}}, "Please enter an integer.", 1019},
        {"band edges reversed are allowed", band, {{1010, "3000"}, {1012, "200"}}, "", 0},
        {"band high edge not a number", band, {{1012, "1 2"}}, "Please enter a positive integer.", 1012},
        {"low-pass at half of 8000 Hz", low8k, {{1004, "4000"}}, "Please enter an integer between 1 and 3999.", 1004},
        {"low-pass just below half of 8000 Hz", low8k, {{1004, "3999"}}, "", 0},
        {"high-pass at half of 8000 Hz", high8k, {{1006, "4000"}}, "Please enter an integer between 1 and 3999.", 1006},
        {"band edge above half of 4001 Hz", band4001, {{1010, "2001"}}, "Please enter an integer between 1 and 2000.",
         1010},
        {"band edges below half of 4001 Hz", band4001, {{1010, "2000"}, {1012, "1999"}}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        std::unique_ptr<CNumberDlg> dlg = c.make();
        // 100 is valid in all these dialogs, even as the top of the gain's range, so a refusal can
        // come only from the texts of the case. It also serves as the mark for unchanged values
        // further down.
        for (int f = 0; f < dlg->FieldCount(); ++f) dlg->SetValue(f, 100);
        std::vector<std::pair<QLineEdit*, QString>> texts;
        for (const auto& [id, text] : c.texts) texts.emplace_back(dlg->Edit(id), text);
        const bool accepted = RunWith(*dlg, [&] { return dlg->DoModal(); }, texts);
        // An empty message stands for a case that must be accepted.
        EXPECT_EQ(accepted, c.message[0] == 0);
        if (accepted) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            // Exactly one box, even where two fields are bad: checking ends at the first failure.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.lastText(), c.message);
            EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
            // The text of the refused box is selected, so the user can type over it at once.
            EXPECT_TRUE(dlg->Edit(c.offendingEdit)->hasSelectedText());
            for (int f = 0; f < dlg->FieldCount(); ++f) EXPECT_EQ(dlg->Value(f), 100) << "values kept on a refusal";
        }
    }
}

TEST_F(TarvixDialogs, AcceptedValuesReachTheCaller)
{
    CResonatorDlg res;
    res.SetResonance(1000, 100);
    ASSERT_TRUE(RunWith(res, [&] { return res.DoModal(); }, {{res.Edit(1008), "1500"}, {res.Edit(1002), "250"}}));
    EXPECT_EQ(res.Frequency(), 1500);
    EXPECT_EQ(res.Bandwidth(), 250);

    CAmplifierDlg amp;
    amp.SetGain(-20);
    // This answer rejects the dialog, so it checks both that the value given beforehand is shown
    // and that Cancel leaves it at -20.
    testsupport::answerModalDialogs([&](QDialog& d) {
        EXPECT_EQ(amp.Edit(1019)->text(), "-20");  // the caller's value fills the box
        d.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(amp.DoModal(), QDialog::Rejected);
    EXPECT_EQ(amp.Gain(), -20);
}

TEST_F(TarvixDialogs, ArrowsStepWithinTheirRange)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CNumberDlg>()> make;
        // The ids of the edit box and of its arrows, the number typed first, and the count of
        // steps, whose sign gives the direction.
        int edit, upDown, start, steps;
        QString result;
    };
    // Most cases run past the end on purpose: 4999 with three steps up is held at 5000, and -98
    // with four steps down at -100 instead of -102. The typed 7000 is valid for the sawtooth, but
    // one step up brings it to the arrows' own limit of 5000. With the limit at 4000.0, twenty
    // steps from 3990 end at 3999.
    const Case cases[] = {
        {"sawtooth arrows stop at 5000", [] { return std::make_unique<CSawtoothDlg>(); }, 1002, 1003, 4999, 3, "5000"},
        {"sine arrows stop at 1", [] { return std::make_unique<CSineDlg>(); }, 1000, 1001, 2, -5, "1"},
        {"vowel arrows stop at 5000", [] { return std::make_unique<CVowelDlg>(); }, 1004, 1005, 4000, 1001, "5000"},
        {"gain arrows reach -100", [] { return std::make_unique<CAmplifierDlg>(); }, 1019, 1020, -98, -4, "-100"},
        {"gain arrows reach 100", [] { return std::make_unique<CAmplifierDlg>(); }, 1019, 1020, 99, 2, "100"},
        {"typed value above the range", [] { return std::make_unique<CSawtoothDlg>(); }, 1002, 1003, 7000, 1, "5000"},
        {"low-pass arrows stop below half the rate",
         [] {
             auto dlg = std::make_unique<CLowPassDlg>();
             dlg->AcceptBelow(4000.0);
             return dlg;
         },
         1004, 1005, 3990, 20, "3999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CNumberDlg> dlg = c.make();
        testsupport::answerModalDialogs([&](QDialog&) {
            dlg->Edit(c.edit)->setText(QString::number(c.start));
            for (int k = 0; k < std::abs(c.steps); ++k) dlg->Spin(c.upDown)->Step(c.steps > 0 ? 1 : -1);
            // Rejected, so the result is read from the box's text and no check of the value takes
            // part.
            return int(QDialog::Rejected);
        });
        dlg->DoModal();
        EXPECT_EQ(dlg->Edit(c.edit)->text(), c.result);
    }
    // The arrow keys in the edit box step as the arrows do.
    CSineDlg sine;
    sine.SetFrequency(1000);
    testsupport::answerModalDialogs([&](QDialog&) {
        // From 1000 the keys lead to 1001, 1002, 1001 and 1002. An ignored key or one stepping the
        // wrong way would give another end value.
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Sent to the edit box itself, so the press passes through the event filter that the
            // arrows installed on it. Delivery is finished when the call returns, which lets the
            // event live on the stack.
            QCoreApplication::sendEvent(sine.Edit(1000), &press);
        }
        return int(QDialog::Rejected);
    });
    sine.DoModal();
    EXPECT_EQ(sine.Edit(1000)->text(), "1002");
}

// The second run puts a good number in box 1023 and a bad one in the later box 1027. The 2 has
// then been parsed already, so xCoef[2] staying 0 shows that a refusal stores nothing, not even
// the good fields before the bad one.
TEST_F(TarvixDialogs, UserDesignTakesAnyNumber)
{
    CUserDesignDlg dlg;
    EXPECT_EQ(dlg.xCoef[0], 1.0);
    ASSERT_TRUE(RunWith(dlg, [&] { return dlg.DoModal(); },
                        {{dlg.Edit(1021), "0.5"}, {dlg.Edit(1022), "-1"}, {dlg.Edit(1028), "1e-3"}}));
    EXPECT_EQ(dlg.xCoef[0], 0.5);
    EXPECT_EQ(dlg.xCoef[1], -1.0);
    // Box 1028 is the third output coefficient, index 1028 - 1026 = 2, and takes the exponent
    // form.
    EXPECT_EQ(dlg.yCoef[2], 0.001);
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_FALSE(RunWith(dlg, [&] { return dlg.DoModal(); }, {{dlg.Edit(1023), "2"}, {dlg.Edit(1027), "half"}}));
    EXPECT_EQ(boxes.lastText(), "Please enter a number.");
    EXPECT_EQ(dlg.xCoef[2], 0.0) << "nothing is taken from a refused dialog";
    EXPECT_TRUE(dlg.Edit(1027)->hasSelectedText());
}

TEST_F(TarvixDialogs, PrintTitleTakesAtMost256Characters)
{
    CPrintDlg dlg;
    dlg.SetTitle("Lab 1");
    testsupport::answerModalDialogs([&](QDialog& d) {
        EXPECT_EQ(dlg.titleEdit->text(), "Lab 1");
        EXPECT_EQ(dlg.titleEdit->maxLength(), 256);
        // Setting text from code is cut to the maximum length just as typing is, so 44 of the 300
        // characters are dropped.
        dlg.titleEdit->setText(QString(300, 'x'));
        d.setResult(QDialog::Rejected);
            d.accept();
        return d.result();
    });
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.Title(), QString(256, 'x'));
}

}  // namespace
}  // namespace tarvix
