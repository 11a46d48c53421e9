// Message boxes and their capture, field checks with the framework's messages, file dialog
// filters, the fatal-error presenter, the desktop handler and the clipboard.
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/fatal.h"
#include "platform/fieldexchange.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// While a MessageBoxCapture lives, messageBox records the call and returns at once, so the test
// needs no event loop. Queued answers are used up in order; the first call here takes the queued
// IdNo and the next two find the queue empty.
TEST(MessageBox, CaptureRecordsTheBoxAndAnswersIt)
{
    MessageBoxCapture capture;
    capture.answer(IdNo);
    EXPECT_EQ(messageBox(QStringLiteral("Failed to open record device"), QStringLiteral("brisko"),
                         mb::YesNo | mb::IconExclamation),
              IdNo);
    EXPECT_EQ(messageBox(QStringLiteral("Second")), IdOk) << "no queued answer: the first button";
    // The fallback follows the button set: RetryCancel gives IdRetry here, where the plain box
    // above gave IdOk.
    EXPECT_EQ(messageBox(QStringLiteral("Third"), {}, mb::RetryCancel), IdRetry);
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(capture.boxes().size(), 3u);
    EXPECT_EQ(capture.boxes()[0].text, QStringLiteral("Failed to open record device"));
    EXPECT_EQ(capture.boxes()[0].caption, QStringLiteral("brisko"));
    // Icon and buttons share one flags number. Each mask cuts out one group, so the two can be
    // checked apart although they were passed in one value.
    EXPECT_EQ(capture.boxes()[0].flags & mb::IconMask, mb::IconExclamation);
    EXPECT_EQ(capture.boxes()[0].flags & mb::ButtonMask, mb::YesNo);
    EXPECT_FALSE(capture.boxes()[1].caption.isEmpty()) << "an empty caption becomes the program's title";
}

TEST(MessageBox, NestedCapturesAnswerInnermostFirst)
{
    MessageBoxCapture outer;
    {
        // The inner capture ends with this block and gives the boxes back to the outer one. The
        // outer list then holds one entry, which shows that the inner box was not recorded in
        // both.
        MessageBoxCapture inner;
        messageBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    messageBox(QStringLiteral("outer"));
    ASSERT_EQ(outer.boxes().size(), 1u);
    EXPECT_EQ(outer.lastText(), QStringLiteral("outer"));
}

TEST(MessageBox, FatalErrorsOfLibrariesShowAnExclamationBoxTitledAsGiven)
{
    installFatalPresenter();
    MessageBoxCapture capture;
    reportFatal("ORV error", "bad 'i' option : 4.01");
    // The presenter stays installed beyond this test unless it is removed. That happens before the
    // first ASSERT, since a failing ASSERT leaves the test at once and later tests would inherit
    // the presenter.
    setFatalPresenter(nullptr);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].caption, QStringLiteral("ORV error"));
    EXPECT_EQ(capture.boxes()[0].text, QStringLiteral("bad 'i' option : 4.01"));
    EXPECT_EQ(capture.boxes()[0].flags & mb::IconMask, mb::IconExclamation);
}

// Selects the parser for a row, so one table can cover all three field kinds.
enum class Kind { Integer, Unsigned, Number };

struct ParseCase {
    Kind kind;
    const char* text;
    std::optional<double> value;  // nothing: refused
};

class FieldParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FieldParsing, AcceptsWhatTheExchangeAcceptsAndNothingElse)
{
    const ParseCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // One optional double serves all three parsers: a double holds every 32-bit integer exactly,
    // so nothing is lost in the comparison. It starts empty, which stands for a refused text.
    std::optional<double> got;
    switch (c.kind) {
    case Kind::Integer:
        // Assigned only if the parser accepted the text; otherwise got stays empty and matches a
        // row that expects nullopt.
        if (auto v = parseIntegerText(text)) got = *v;
        break;
    case Kind::Unsigned:
        if (auto v = parseUnsignedText(text)) got = *v;
        break;
    case Kind::Number:
        got = parseNumberText(text);
        break;
    }
    // Comparing the optionals keeps a refusal apart from a zero: the text "0" must give a value of
    // 0, while "-1" as unsigned must give no value at all.
    EXPECT_EQ(got, c.value) << c.text;
}

// Blanks around a number and a leading plus are accepted, but the whole text has to be used:
// "12abc" and "1.5" are no integers. 99999999999 is refused because it exceeds 2147483647, the
// largest 32-bit int, instead of being cut down to fit. For numbers the decimal sign is a point,
// so "0,5" is refused, and so is "nan", which many number parsers would take.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FieldParsing,
    ::testing::Values(ParseCase{Kind::Integer, "5000", 5000}, ParseCase{Kind::Integer, "  -100 ", -100},
                      ParseCase{Kind::Integer, "+7", 7}, ParseCase{Kind::Integer, "", std::nullopt},
                      ParseCase{Kind::Integer, "12abc", std::nullopt}, ParseCase{Kind::Integer, "1.5", std::nullopt},
                      ParseCase{Kind::Integer, "99999999999", std::nullopt},
                      ParseCase{Kind::Unsigned, "0", 0}, ParseCase{Kind::Unsigned, "-1", std::nullopt},
                      ParseCase{Kind::Unsigned, "x", std::nullopt}, ParseCase{Kind::Number, "0.5", 0.5},
                      ParseCase{Kind::Number, "-1", -1.0}, ParseCase{Kind::Number, "1e-3", 1e-3},
                      ParseCase{Kind::Number, "0,5", std::nullopt}, ParseCase{Kind::Number, "nan", std::nullopt},
                      ParseCase{Kind::Number, "", std::nullopt}));

TEST(Dialogs, MessagesAreTheFrameworksOwn)
{
    EXPECT_EQ(integerMessage(), QStringLiteral("Please enter an integer."));
    EXPECT_EQ(unsignedMessage(), QStringLiteral("Please enter a positive integer."));
    EXPECT_EQ(numberMessage(), QStringLiteral("Please enter a number."));
    EXPECT_EQ(integerRangeMessage(1, 5000), QStringLiteral("Please enter an integer between 1 and 5000."));
    EXPECT_EQ(integerRangeMessage(-100, 100), QStringLiteral("Please enter an integer between -100 and 100."));
    // Limits are printed without padding zeros: 2.0 appears as "2" and 0.5 as "0.5".
    EXPECT_EQ(numberRangeMessage(0.5, 2), QStringLiteral("Please enter a number between 0.5 and 2."));
    EXPECT_EQ(maxCharsMessage(256), QStringLiteral("Please enter no more than 256 characters."));
}

// All three fields are wrong at the start: 6000 is above 5000, "abc" is no integer, and the title
// has 300 characters where 256 are allowed. The test mends them one by one, and each new exchange
// must get exactly as far as the next wrong field.
TEST(Dialogs, ExchangeStopsAtTheFirstFailureAndSelectsThatField)
{
    QDialog dialog;
    auto* bandwidth = new QLineEdit(QStringLiteral("6000"), &dialog);
    auto* frequency = new QLineEdit(QStringLiteral("abc"), &dialog);
    auto* title = new QLineEdit(QString(300, QLatin1Char('t')), &dialog);
    dialog.show();
    MessageBoxCapture capture;
    unsigned bw = 0;
    int freq = 0;
    QString text;
    FieldExchange dx;
    // Reading and range check are separate steps: 6000 parses as an unsigned integer and is stored
    // in bw, then range refuses it. range takes the widget as well as the value, because it has to
    // select the text of the field at fault.
    dx.unsignedInteger(bandwidth, bw).range(bandwidth, bw, 1, 5000);
    // dx has already failed, so this call and the next must neither show a box nor move the
    // selection, though both fields are wrong.
    dx.integer(frequency, freq).range(frequency, freq, 1, 5000);
    dx.text(title, text).maxChars(title, text, 256);
    EXPECT_FALSE(dx.ok());
    ASSERT_EQ(capture.boxes().size(), 1u) << "only the first failure is reported";
    EXPECT_EQ(capture.lastText(), QStringLiteral("Please enter an integer between 1 and 5000."));
    EXPECT_EQ(capture.boxes()[0].flags & mb::IconMask, mb::IconExclamation);
    EXPECT_EQ(bandwidth->selectedText(), QStringLiteral("6000"));

    bandwidth->setText(QStringLiteral("700"));
    capture.clear();
    // A failed exchange stays failed and passes over later fields, so each new attempt needs a
    // fresh object.
    FieldExchange again;
    again.unsignedInteger(bandwidth, bw).range(bandwidth, bw, 1, 5000);
    again.integer(frequency, freq);
    // Values are stored field by field, not all at the end: bw holds 700 although the exchange
    // fails at the next field.
    EXPECT_EQ(bw, 700u);
    EXPECT_EQ(capture.lastText(), QStringLiteral("Please enter an integer."));

    frequency->setText(QStringLiteral("440"));
    // Emptied so that lastText below can't be the message of the previous attempt.
    capture.clear();
    FieldExchange third;
    third.integer(frequency, freq).text(title, text).maxChars(title, text, 256);
    EXPECT_EQ(capture.lastText(), QStringLiteral("Please enter no more than 256 characters."));
}

TEST(Dialogs, EditableComboBoxTextIsTheFieldText)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("5512"), QStringLiteral("11025")});
    // 7000 is not among the items, so a right result can only come from the edit text and not from
    // the selected entry.
    combo.setEditText(QStringLiteral("7000"));
    int value = 0;
    FieldExchange dx;
    dx.integer(&combo, value);
    EXPECT_TRUE(dx.ok());
    EXPECT_EQ(value, 7000);
}

// One row: a filter string as the programs write it, with label and patterns split by bars and a
// double bar at the end, and the form Qt's file dialog takes, with entries joined by two
// semicolons.
struct FilterCase {
    const char* suite;
    const char* qt;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, SuiteFilterStringsBecomeQtFilters)
{
    EXPECT_EQ(toQtFilter(QString::fromUtf8(GetParam().suite)), QString::fromUtf8(GetParam().qt));
}

// A label that already names its patterns in parentheses stays as it is, even when it separates
// them with commas. "Index" names none, so " (*.idx)" is added. "Signals (*.wav)" names fewer
// patterns than its list *.wav;*.orv holds, so the full list follows in a second pair of
// parentheses. An empty string stays empty.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, Filters,
    ::testing::Values(FilterCase{"Text (*.txt)|*.txt||", "Text (*.txt)"},
                      FilterCase{"Text (*.txt)|*.txt|All Files (*.*)|*.*||", "Text (*.txt);;All Files (*.*)"},
                      FilterCase{"Audio Files (*.wav,*.orv)|*.wav;*.orv||", "Audio Files (*.wav,*.orv)"},
                      FilterCase{"Index|*.idx||", "Index (*.idx)"},
                      FilterCase{"Signals (*.wav)|*.wav;*.orv||", "Signals (*.wav) (*.wav *.orv)"},
                      FilterCase{"", ""}));

// Only the last part of the path counts: the dot in the folder "d.x" is no extension, so "stats"
// still gets ".txt". A name with another extension keeps it, and an empty default adds nothing,
// not even a dot.
TEST(Dialogs, DefaultExtensionIsAddedToANameWithout)
{
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/d/stats"), QStringLiteral("txt")), QStringLiteral("/d/stats.txt"));
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/d.x/stats"), QStringLiteral("txt")), QStringLiteral("/d.x/stats.txt"));
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/d/stats.csv"), QStringLiteral("txt")), QStringLiteral("/d/stats.csv"));
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/d/stats"), QString()), QStringLiteral("/d/stats"));
}

// The two captures work hand in hand: the first dialog answer names a file that exists, the
// replace question gets No, and that brings up the dialog again, which takes the second answer.
TEST(Dialogs, SaveDialogAsksBeforeReplacingAndNoAsksAgain)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.txt"));
    // Creates an empty file; its mere existence is what triggers the question.
    QFile(existing).open(QIODevice::WriteOnly);
    FileDialogCapture dialogs;
    MessageBoxCapture boxes;
    dialogs.answer(existing);
    boxes.answer(IdNo);
    dialogs.answer(dir.filePath(QStringLiteral("new")));
    FileDialogRequest request;
    request.filter = QStringLiteral("Text (*.txt)|*.txt||");
    request.defaultExt = QStringLiteral("txt");
    const auto chosen = getSaveFileName(request);
    ASSERT_TRUE(chosen.has_value());
    // "new" gets the default extension, and since new.txt does not exist no second question
    // follows, which is why one box is expected against two dialogs.
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("new.txt")));
    EXPECT_EQ(dialogs.requests().size(), 2u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The question shows the bare file name, not the full path.
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("old.txt already exists.\nDo you want to replace it?"));
    EXPECT_FALSE(getSaveFileName(request).has_value()) << "no answer: cancelled";
}

TEST(Desktop, OpeningReportsFailureForMissingFilesAndPassesTheRest)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("help.htm"));
    QFile(page).open(QIODevice::WriteOnly);
    std::vector<QUrl> asked;
    bool answer = true;
    // Stands in for the real desktop handler, so the test opens no browser or viewer. answer is
    // captured by reference, so changing it further down changes what the installed opener
    // returns.
    const DesktopOpener previous = setDesktopOpener([&](const QUrl& url) {
        asked.push_back(url);
        return answer;
    });
    // A missing file and an empty path are refused before the opener is asked, so neither turns up
    // in asked.
    EXPECT_FALSE(openWithDesktop(dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(openWithDesktop(QString()));
    EXPECT_TRUE(openWithDesktop(page));
    // A web address is handed on as it is, without a check that it exists as a local file.
    EXPECT_TRUE(openWithDesktop(QStringLiteral("https://example.org/x")));
    answer = false;
    EXPECT_FALSE(openWithDesktop(page)) << "the handler's failure is reported";
    // Put back ahead of the ASSERT, because the installed lambda refers to locals of this test and
    // must not outlive them.
    setDesktopOpener(previous);
    // Three calls got through: the page, the web address, and the page again with the failing
    // answer.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(asked[1], QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_FALSE(startProgram(dir.filePath(QStringLiteral("no-such-mixer"))));
}

TEST(Desktop, ClipboardHoldsTextCsvAndImages)
{
    setClipboardCsv(QStringLiteral("Dx1,12.5\n"));
    EXPECT_EQ(clipboardCsv(), QStringLiteral("Dx1,12.5\n"));
    // CSV is offered as plain text too, so it can be pasted where CSV is not understood.
    EXPECT_EQ(clipboardText(), QStringLiteral("Dx1,12.5\n"));
    setClipboardText(QStringLiteral("plain"));
    EXPECT_EQ(clipboardText(), QStringLiteral("plain"));
    // Setting text replaces the whole clipboard content; the CSV from before must not remain
    // beside it.
    EXPECT_EQ(clipboardCsv(), QString());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    setClipboardImage(image);
    const QImage back = clipboardImage();
    // Size and one pixel are compared rather than whole images, so a change of pixel format on the
    // way through the clipboard does not matter.
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 200, 30));
}

}  // namespace

namespace {

// One row for a box that is really shown: the flags passed in, the icon and number of buttons they
// should produce, the user's action, and the result expected from messageBox.
struct ShownBoxCase {
    unsigned flags;
    QMessageBox::Icon icon;
    int buttonCount;
    int pressed;  // the button clicked, or 0 for Esc
    int expected;
};

class ShownBox : public ::testing::TestWithParam<ShownBoxCase> {};

// No capture is active here, so messageBox opens a real QMessageBox and blocks. The timer set
// beforehand fires inside that box's loop, notes what is shown and closes it; the checks run after
// messageBox has returned.
TEST_P(ShownBox, ShowsTheIconAndButtonsAndReturnsThePressedOne)
{
    const ShownBoxCase c = GetParam();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // No box has -1 buttons, so the count check below fails if the lambda never got as far as
    // reading the box.
    int buttons = -1;
    // Answer the box from inside its own event loop, as a user would.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        buttons = int(box->buttons().size());
        if (c.pressed == 0) {
            // Sent straight to the box, so the test does not depend on the window having keyboard
            // focus.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &esc);
            return;
        }
        // Translates the row's id to Qt's button. Only Yes and No are told apart and all else
        // becomes Ok, so a row pressing another button needs a new branch here.
        const QMessageBox::StandardButton which = c.pressed == IdYes  ? QMessageBox::Yes
                                                  : c.pressed == IdNo ? QMessageBox::No
                                                                      : QMessageBox::Ok;
        box->button(which)->click();
    });
    EXPECT_EQ(messageBox(QStringLiteral("Save changes?"), QStringLiteral("test"), c.flags), c.expected);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttonCount);
}

// The rows with 0 show what Esc means for each button set: Cancel where there is one, No for a
// Yes/No box, and Ok where Ok is the sole button.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, ShownBox,
    ::testing::Values(ShownBoxCase{mb::YesNoCancel | mb::IconExclamation, QMessageBox::Warning, 3, IdNo, IdNo},
                      ShownBoxCase{mb::YesNoCancel | mb::IconExclamation, QMessageBox::Warning, 3, 0, IdCancel},
                      ShownBoxCase{mb::YesNo | mb::IconQuestion, QMessageBox::Question, 2, 0, IdNo},
                      ShownBoxCase{mb::Ok | mb::IconInformation, QMessageBox::Information, 1, 0, IdOk},
                      ShownBoxCase{mb::Ok | mb::IconStop, QMessageBox::Critical, 1, IdOk, IdOk},
                      ShownBoxCase{mb::Ok, QMessageBox::NoIcon, 1, IdOk, IdOk}));

}  // namespace

namespace {

// Runs the real file dialog without a capture. As with the message box, a zero timer acts from
// inside the dialog's loop, since getSaveFileName blocks until the dialog closes.
TEST(Dialogs, RealSaveDialogAddsTheExtensionAndKeepsTheWorkingDirectory)
{
    QTemporaryDir dir;
    // Remembered because the dialog is moved to another folder below, and browsing must not change
    // the folder that relative paths start from.
    const QString before = QDir::currentPath();
    QStringList filters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Copied while the dialog is open; the comparison waits until the call has returned.
        filters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        dialog->selectFile(QStringLiteral("stats"));
        // QFileDialog declares accept as protected while it is public in QDialog, hence the cast.
        // The call is virtual, so QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    FileDialogRequest request;
    request.filter = QStringLiteral("Text (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("txt");
    const auto chosen = getSaveFileName(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("stats.txt")));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(QFile::exists(*chosen)) << "choosing a name writes nothing";
}

// The base Document reader asks only whether the path can be read as a file, not what is in it:
// the empty here.wav is accepted.
TEST(Dialogs, DefaultReaderRefusesAFileThatCannotBeRead)
{
    QTemporaryDir dir;
    Document doc;
    MessageBoxCapture boxes;
    EXPECT_FALSE(doc.onOpenDocument(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Failed to open document."));
    const QString present = dir.filePath(QStringLiteral("here.wav"));
    QFile(present).open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.onOpenDocument(present));
    // A FIFO (whose open would wait for a writer) and a folder are refused at once.
    const QString fifo = dir.filePath(QStringLiteral("fifo.wav"));
    // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and not
    // from missing rights.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.wav"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {fifo, folder}) {
        // Cleared for each path, so the message of the one before can't satisfy the check.
        boxes.clear();
        EXPECT_FALSE(doc.onOpenDocument(path)) << path.toStdString();
        EXPECT_EQ(boxes.lastText(), QStringLiteral("Failed to open document.")) << path.toStdString();
    }
}

}  // namespace
