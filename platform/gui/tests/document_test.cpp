// The single-document template: New reuses the document, Open calls the reader, Save writes
// nothing, the recent-file list, dropped files.
#include "guitest.h"

#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// The QFile closes when the function returns, which writes out its buffer, so the content is on
// disk before the caller uses the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// A file that can't be opened gives an empty array, so comparing with known content also fails if
// the file has vanished.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(Document, NewReusesTheDocumentAndRepaintsEveryView)
{
    ScopedConfigHome home;
    TestApp app;
    app.frame()->show();
    // Lets the first paints finish. Without this wait, the pending paints checked at the end could
    // stem from show and not from New.
    ASSERT_TRUE(spinUntil([&] { return !app.view(0)->paintPending() && !app.view(1)->paintPending(); }));
    Document* first = app.document();
    // The test compares with this count, so it does not matter how often start-up has already
    // called New.
    const int newsBefore = app.doc()->newCount;
    app.doc()->setTitle(QStringLiteral("old"));
    app.log.clear();

    ASSERT_TRUE(app.frame()->routeCommand(cmd::FileNew));

    // Same address as before: the document object is reset and kept, so pointers held by the views
    // stay valid.
    EXPECT_EQ(app.document(), first);
    EXPECT_EQ(app.doc()->newCount, newsBefore + 1);
    EXPECT_EQ(app.doc()->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(app.frame()->windowTitle(), QStringLiteral("Untitled - Test Shell"));
    EXPECT_TRUE(app.view(0)->paintPending());
    EXPECT_TRUE(app.view(1)->paintPending());
}

// Opens one file through the menu command and the dialog, then makes the test document's reader
// fail for a second one. The failed open must leave both the path and the recent-file list as the
// first left them.
TEST(Document, OpenCallsTheReaderAndKeepsTheOldStateWhenItFails)
{
    ScopedConfigHome home;
    QTemporaryDir dir;
    TestApp app;
    const QString good = writeFile(dir, QStringLiteral("take.tst"), "x");
    const QString bad = writeFile(dir, QStringLiteral("bad.tst"), "y");

    FileDialogCapture dialogs;
    dialogs.answer(good);
    ASSERT_TRUE(app.frame()->routeCommand(cmd::FileOpen));
    ASSERT_EQ(app.doc()->opened.size(), 1u);
    EXPECT_EQ(app.doc()->opened[0], good);
    EXPECT_EQ(app.doc()->pathName(), good);
    EXPECT_EQ(app.doc()->title(), QStringLiteral("take.tst"));
    EXPECT_EQ(app.recentFiles().paths(), QStringList{good});
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filter, QStringLiteral("Test Files (*.tst)|*.tst|All Files (*.*)|*.*||"));

    app.doc()->openSucceeds = false;
    // Goes in below the dialog with a path of its own, so no further dialog answer is needed.
    EXPECT_FALSE(app.openDocumentFile(bad));
    EXPECT_EQ(app.doc()->pathName(), good);
    EXPECT_EQ(app.recentFiles().paths(), QStringList{good});
}

TEST(Document, SaveNeverCreatesOrTruncatesAFileThatTheDocumentDoesNotWrite)
{
    ScopedConfigHome home;
    QTemporaryDir dir;
    TestApp app;
    const QString existing = writeFile(dir, QStringLiteral("keep.tst"), "precious");
    // Has no extension, so the name that Save settles on is fresh.tst. Both spellings are checked
    // afterwards, as either could have been created by mistake.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));

    // Untitled: Save asks for a name (the default extension is added) and writes nothing there.
    {
        FileDialogCapture dialogs;
        dialogs.answer(fresh);
        ASSERT_TRUE(app.frame()->routeCommand(cmd::FileSave));
        EXPECT_EQ(dialogs.requests().size(), 1u);
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(fresh + QStringLiteral(".tst")));

    // Opened: Save goes to the same file without a dialog and leaves it as it was.
    ASSERT_TRUE(app.openDocumentFile(existing));
    {
        // No answer is queued: the capture is here to show that no dialog was asked for.
        FileDialogCapture dialogs;
        app.frame()->routeCommand(cmd::FileSave);
        EXPECT_TRUE(dialogs.requests().empty());
    }
    EXPECT_EQ(readFile(existing), QByteArray("precious"));

    // Save As over an existing file asks to replace it, and still writes nothing.
    {
        FileDialogCapture dialogs;
        MessageBoxCapture boxes;
        // Yes lets Save As go through with the existing name, the case in which a save that
        // truncates first would lose the content.
        boxes.answer(IdYes);
        dialogs.answer(existing);
        app.frame()->routeCommand(cmd::FileSaveAs);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("keep.tst already exists.\nDo you want to replace it?"));
    }
    EXPECT_EQ(readFile(existing), QByteArray("precious"));
}

// Walks through two answers to the save question: Cancel stops New before the document is touched,
// while No gives up the changes and lets New go on, which also clears the modified flag.
TEST(Document, ModifiedDocumentAsksBeforeNewAndCancelKeepsIt)
{
    ScopedConfigHome home;
    TestApp app;
    app.doc()->setTitle(QStringLiteral("notes"));
    app.doc()->setModified();
    const int newsBefore = app.doc()->newCount;
    MessageBoxCapture boxes;
    boxes.answer(IdCancel);
    EXPECT_FALSE(app.onFileNew());
    EXPECT_EQ(app.doc()->newCount, newsBefore);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Save changes to notes?"));
    // The first answer is used up, so the second question needs its own.
    boxes.answer(IdNo);
    EXPECT_TRUE(app.onFileNew());
    EXPECT_FALSE(app.doc()->isModified());
}

TEST(Document, RecentFileListKeepsFourNewestFirstAndSurvivesARestart)
{
    ScopedConfigHome home;
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writeFile(dir, QStringLiteral("f%1.tst").arg(i), "x");
    {
        TestApp app;
        for (const QString& p : paths)
            ASSERT_TRUE(app.openDocumentFile(p));
        ASSERT_TRUE(app.openDocumentFile(paths[2]));  // again: moves to the front
        // Opening f0 to f4 leaves f4, f3, f2, f1, with f0 pushed out by the limit of four. Opening
        // f2 again moves it to the front without a second entry: f2, f4, f3, f1.
        EXPECT_EQ(app.recentFiles().paths(), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
        // Ends the first run; the app is destroyed at the closing brace, before the second one is
        // built and reads the list from the same config home.
        app.exitInstance();
    }
    TestApp again;
    EXPECT_EQ(again.recentFiles().paths(), (QStringList{paths[2], paths[4], paths[3], paths[1]}));

    // The second entry's command opens it through the reader; a file that fails leaves the list.
    again.doc()->opened.clear();
    // Command ids count up from FileMruFirst, so +1 is the second entry, f4. Opening it moves it
    // to the front: f4, f2, f3, f1.
    ASSERT_TRUE(again.frame()->routeCommand(cmd::FileMruFirst + 1));
    EXPECT_EQ(again.doc()->opened, (std::vector<QString>{paths[4]}));
    again.doc()->openSucceeds = false;
    // +3 is the fourth entry of the list as it stands now, f1. The reader fails, so f1 is removed
    // and three entries remain.
    again.frame()->routeCommand(cmd::FileMruFirst + 3);
    EXPECT_EQ(again.recentFiles().paths(), (QStringList{paths[4], paths[2], paths[3]}));
}

TEST(Document, DroppedFilesOpenLikeFileOpen)
{
    ScopedConfigHome home;
    QTemporaryDir dir;
    TestApp app;
    const QString a = writeFile(dir, QStringLiteral("a.tst"), "a");
    const QString b = writeFile(dir, QStringLiteral("b.tst"), "b");
    app.frame()->dragAcceptFiles();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    app.frame()->drop(&drop);
    // Each file is opened in the order of the drop. As there is one document, the last file, b, is
    // the one that stays.
    EXPECT_EQ(app.doc()->opened, (std::vector<QString>{a, b}));
    EXPECT_EQ(app.doc()->pathName(), b);
}

TEST(Document, UpdateAllViewsSkipsTheSender)
{
    ScopedConfigHome home;
    TestApp app;
    app.frame()->show();
    // Both views must have nothing left to paint, or a leftover paint in the first view would look
    // like an update sent to it.
    ASSERT_TRUE(spinUntil([&] { return !app.view(0)->paintPending() && !app.view(1)->paintPending(); }));
    ASSERT_FALSE(app.view(0)->paintPending());
    ASSERT_FALSE(app.view(1)->paintPending());
    // The first view counts as the sender: it is taken to show the change already, so only the
    // second is marked for painting.
    app.doc()->updateAllViews(app.view(0), 7);
    EXPECT_FALSE(app.view(0)->paintPending());
    EXPECT_TRUE(app.view(1)->paintPending());
}

struct TemplateCase {
    const char* strings;
    const char* filter;
    const char* extension;
};

class Template : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Template, FilterAndExtensionComeFromTheTemplateString)
{
    DocumentTemplate t;
    t.strings = QString::fromUtf8(GetParam().strings);
    EXPECT_EQ(t.fileFilter(), QString::fromUtf8(GetParam().filter));
    EXPECT_EQ(t.defaultExtension(), QString::fromUtf8(GetParam().extension));
}

// The template string holds fields split by line breaks; the fourth is the filter label and the
// fifth the extensions. ".wav;.orv" becomes "*.wav;*.orv", and in ".orv;*.wav" the star is added
// only where it is missing. The first extension, without its dot, is the default. "Plain" has no
// such fields, which leaves just the All Files entry and no default extension.
INSTANTIATE_TEST_SUITE_P(
    Document, Template,
    ::testing::Values(
        TemplateCase{"cuevane\n\ncuevane\nAudio Files (*.wav,*.orv)\n.wav;.orv\ncuevane.Document\ncuevane.Document",
                     "Audio Files (*.wav,*.orv)|*.wav;*.orv|All Files (*.*)|*.*||", "wav"},
        TemplateCase{"Vorrel\n\nORV\nAudio Files (*.orv,*.wav)\n.orv;*.wav\nORV.Document\nORV Document",
                     "Audio Files (*.orv,*.wav)|*.orv;*.wav|All Files (*.*)|*.*||", "orv"},
        TemplateCase{"Real-time Spectrum\n\nBrisko\nBrisko Files (*.wav)\n.wav\nBrisko.Document\nBrisko Document",
                     "Brisko Files (*.wav)|*.wav|All Files (*.*)|*.*||", "wav"},
        TemplateCase{"Plain", "All Files (*.*)|*.*||", ""}));

}  // namespace
