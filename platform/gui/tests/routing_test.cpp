// Commands by number: routing order, idle updates of menu, toolbar and status panes, accelerators.
#include "guitest.h"

#include "platform/commands.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

constexpr CommandId kCommand = 32771;

// The four flags say which targets register a handler; expected is the log entry the winning one
// writes.
struct RouteCase {
    bool view, doc, frame, app;
    const char* expected;  // who handles, "" for nobody
};

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, FirstTargetOnTheRouteHandlesTheCommand)
{
    // Declared before the application so that the settings location outlives it; the tests below
    // keep this order.
    ScopedConfigHome home;
    TestApp app;
    const RouteCase c = GetParam();
    // Each target that should handle registers the command under its own name.
    if (c.view)
        app.view(0)->handle(kCommand, &app.log, "view");
    if (c.doc)
        app.doc()->handle(kCommand, &app.log, "doc");
    if (c.frame)
        app.frame()->handle(kCommand, &app.log, "frame");
    if (c.app)
        app.handle(kCommand, &app.log, "app");
    // Drops what start-up logged, so that only the routed command can appear in the comparison.
    app.log.clear();

    // Routing is entered at the frame, yet the view and the document are asked before the frame's
    // own handler.
    const bool handled = app.frame()->routeCommand(kCommand);

    // The std::string makes this a comparison of contents; comparing two char pointers would
    // compare addresses.
    EXPECT_EQ(handled, std::string(c.expected) != "");
    if (handled)
        EXPECT_EQ(app.log, (Log{c.expected}));
    else
        EXPECT_TRUE(app.log.empty());
    // A command nobody handles shows disabled; one with a handler enabled.
    EXPECT_EQ(app.frame()->queryCommand(kCommand).enabled(), handled);
}

// The first four cases take away one target at a time from the front of the route. The fifth
// leaves a gap between view and app and the view still wins; in the last, nobody handles the
// command.
INSTANTIATE_TEST_SUITE_P(Shell, Routing,
                         ::testing::Values(RouteCase{true, true, true, true, "view"},
                                           RouteCase{false, true, true, true, "doc"},
                                           RouteCase{false, false, true, true, "frame"},
                                           RouteCase{false, false, false, true, "app"},
                                           RouteCase{true, false, false, true, "view"},
                                           RouteCase{false, false, false, false, ""}));

TEST(Shell, ViewBecomesActiveOnMouseMoveAndFocus)
{
    ScopedConfigHome home;
    TestApp app(1);
    // Which of two views gets a command depends on which is active.
    auto* a = new RecordingView(&app.log, "a");
    auto* b = new RecordingView(&app.log, "b");
    a->handle(kCommand, &app.log, "a");
    b->handle(kCommand, &app.log, "b");
    // The first view in the list starts as the active one, which the mouse and focus events below
    // then change.
    app.frame()->createSplitter({a, b});
    app.frame()->show();
    EXPECT_EQ(app.frame()->activeView(), a);
    EXPECT_EQ(app.frame()->focusWidget(), a) << "keys reach the first view from the start";

    // No button is pressed: movement alone is enough to activate a view. sendEvent delivers at
    // once and does not take ownership, so the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &move);
    EXPECT_EQ(app.frame()->activeView(), b);
    // Still entered through the frame, but b is now the active view, so this logs "b"; after the
    // focus event the same call logs "a".
    app.frame()->routeCommand(kCommand);

    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(a, &focus);
    app.frame()->routeCommand(kCommand);
    EXPECT_EQ(app.log, (Log{"b", "a"}));
}

TEST(Shell, IdleUpdatesSetChecksEnabledStatesAndPaneTexts)
{
    ScopedConfigHome home;
    TestApp app;
    MainFrame& frame = *app.frame();
    constexpr CommandId kToggle = 32780, kOrphan = 32781, kPane = 59142, kSilentPane = 59143;
    bool checked = false;
    bool enabled = false;
    QString paneText = QStringLiteral("12.5Hz");
    frame.setMenu({{QStringLiteral("&View"), kToggle, QStringLiteral("&Toggle")},
                   {QStringLiteral("&View"), kOrphan, QStringLiteral("&Orphan")},
                   {QString(), kCommand, QStringLiteral("&Start!")}});
    frame.setToolBar({{kToggle, QStringLiteral("T")}, {0, {}}, {kOrphan, QStringLiteral("O")}});
    frame.setStatusPanes({{kPane, QStringLiteral("00000.0Hz")}, {kSilentPane, QStringLiteral("000.0dB")}});
    // The update handlers capture the local variables by reference, so the test changes what they
    // report by assigning to the variables and letting the idle pass run again.
    app.doc()->update(kToggle, [&](CommandUpdate& u) { u.setCheck(checked); });
    // This command has no handler, only an update, and its enabled state follows what the update
    // says.
    app.doc()->update(kCommand, [&](CommandUpdate& u) { u.enable(enabled); });
    app.frame()->update(kPane, [&](CommandUpdate& u) {
        u.enable();
        u.setText(paneText);
    });
    frame.show();

    // Menu, toolbar and pane states are filled in by the idle pass, so they are read only after it
    // has run.
    spinIdle();
    ASSERT_NE(frame.commandAction(kToggle), nullptr);
    EXPECT_FALSE(frame.commandAction(kToggle)->isChecked());
    // The update only set the check mark; having an update handler is enough for the command to
    // count as enabled.
    EXPECT_TRUE(frame.commandAction(kToggle)->isEnabled());
    EXPECT_FALSE(frame.commandAction(kOrphan)->isEnabled()) << "no handler: disabled";
    EXPECT_FALSE(frame.commandAction(kCommand)->isEnabled());
    // Pane 0 is the message area, so the panes passed to setStatusPanes count from 1: kPane is 1
    // and kSilentPane is 2.
    EXPECT_EQ(frame.paneText(1), QStringLiteral("12.5Hz"));
    EXPECT_EQ(frame.paneText(2), QString()) << "a pane nobody updates shows nothing";
    EXPECT_EQ(frame.paneText(0), QStringLiteral("Ready"));

    // Nothing is told about these changes; the next idle pass has to pick them up by asking the
    // handlers again.
    checked = true;
    enabled = true;
    paneText = QStringLiteral("440.0Hz");
    spinIdle();
    EXPECT_TRUE(frame.commandAction(kToggle)->isChecked());
    EXPECT_TRUE(frame.commandAction(kCommand)->isEnabled());
    EXPECT_EQ(frame.paneText(1), QStringLiteral("440.0Hz"));

    // A disabled pane hides its text, and shows it again when enabled.
    bool paneOn = false;
    // Registering the same number on the same target again takes the place of the earlier handler:
    // the pane follows "9.99" from here on, not paneText.
    app.frame()->update(kPane, [&](CommandUpdate& u) {
        u.enable(paneOn);
        // The text is set even while the pane is off, so the empty pane below comes from the
        // disabled state and not from a missing text.
        u.setText(QStringLiteral("9.99"));
    });
    spinIdle();
    EXPECT_EQ(frame.paneText(1), QString());
    EXPECT_FALSE(frame.paneEnabled(1));
    paneOn = true;
    spinIdle();
    EXPECT_EQ(frame.paneText(1), QStringLiteral("9.99"));
}

TEST(Shell, PromptsGoToStatusTipsAndTooltips)
{
    ScopedConfigHome home;
    TestApp app;
    app.frame()->setMenu({{QStringLiteral("Audio"), kCommand, QStringLiteral("Play")}});
    // The prompt is split at the line break: "Play audio" before it becomes the status tip and
    // "Play" after it the tooltip.
    app.frame()->setCommandPrompts({{kCommand, QStringLiteral("Play audio\nPlay")},
                                    {cmd::IdleMessage, QStringLiteral("Ready now")}});
    QAction* action = app.frame()->commandAction(kCommand);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->statusTip(), QStringLiteral("Play audio"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Play"));
}

TEST(Shell, AToolbarPictureThatCannotBeReadLeavesTheButtonsTextShowing)
{
    ScopedConfigHome home;
    TestApp app;
    QImage dot(16, 15, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    const QString readable = home.path() + QStringLiteral("/dot.png");
    ASSERT_TRUE(dot.save(readable));
    // One button with a readable file, one naming a resource that was never registered, and one
    // whose file does not exist.
    app.frame()->setToolBar({{kCommand, QStringLiteral("Play"), readable},
                             {kCommand + 1, QStringLiteral("Stop"), QStringLiteral(":/never/registered.xpm")},
                             {kCommand + 2, QStringLiteral("Rew"), home.path() + QStringLiteral("/missing.png")}});
    QAction* shown = app.frame()->commandAction(kCommand);
    ASSERT_NE(shown, nullptr);
    // Asks for a rendered pixmap, because a QIcon made from a file name can be non-null and still
    // have nothing to draw.
    EXPECT_FALSE(shown->icon().pixmap(QSize(16, 15)).isNull());
    for (CommandId id : {kCommand + 1, kCommand + 2}) {
        QAction* action = app.frame()->commandAction(id);
        ASSERT_NE(action, nullptr);
        // The icon must be left unset altogether: a non-null icon that draws nothing would take
        // the place of the button's text.
        EXPECT_TRUE(action->icon().isNull()) << id << ": no blank picture in place of the text";
        EXPECT_FALSE(action->text().isEmpty());
    }
}

// Sends a key press to a widget as the keyboard would.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
{
    // Only the press is sent, with no release. It goes straight to the widget, so the test does
    // not depend on the window having real keyboard focus.
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &down);
}

TEST(Shell, AcceleratorsIncludeBareKeysAndSwallowKeysOfCommandsThatDoNothing)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kStop = 32790, kEscape = 32791;
    // Copy and Cut get no handler in this test, S and Esc are bare keys handled by the frame, and
    // Ctrl+N goes to a command the framework handles itself.
    app.frame()->setAccelerators({{QStringLiteral("Ctrl+C"), cmd::EditCopy},
                                  {QStringLiteral("Shift+Delete"), cmd::EditCut},
                                  {QStringLiteral("S"), kStop},
                                  {QStringLiteral("Esc"), kEscape},
                                  {QStringLiteral("Ctrl+N"), cmd::FileNew}});
    app.frame()->handle(kStop, &app.log, "stop");
    app.frame()->handle(kEscape, &app.log, "escape");
    app.frame()->show();
    QWidget* view = app.view(0);
    // Start-up may already have made a new document, so the check below counts from here.
    const int newsBefore = app.doc()->newCount;
    app.log.clear();

    // The text is the control character a keyboard delivers with Ctrl+C. Had the accelerator let
    // the key through, the view would have logged it.
    press(view, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    press(view, Qt::Key_Delete, Qt::ShiftModifier, QString());
    press(view, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    press(view, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    press(view, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    // A is not in the table, so it is the one key here that reaches the view, first as a key-down
    // and then as a character.
    press(view, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

    // Six presses leave four entries: one each for S and Esc and two for A. Copy and Cut are
    // swallowed without a trace, and New shows only in the document's counter.
    EXPECT_EQ(app.log, (Log{"stop", "escape", "v0:keydown", "v0:char[a]"}));
    EXPECT_EQ(app.doc()->newCount, newsBefore + 1) << "Ctrl+N reaches the framework's New";
}

TEST(Shell, CommandBlockerRefusesUserCommandsAndClosing)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kStop = 32790;
    app.frame()->setAccelerators({{QStringLiteral("S"), kStop}});
    app.frame()->handle(kStop, &app.log, "stop");
    app.frame()->show();
    {
        // Commands and closing are refused for as long as this object lives; the end of the block
        // lifts that.
        CommandBlocker busy;
        press(app.view(0), Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        EXPECT_FALSE(app.frame()->close());
        EXPECT_TRUE(app.frame()->isVisible());
    }
    // The log ends with a single "stop", so the press made while blocked was dropped, not kept for
    // later.
    press(app.view(0), Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    EXPECT_EQ(app.log, (Log{"stop"}));
}

}  // namespace

namespace {

// Records what the command line hands over.
class RecordingOptions : public CommandLineInfo {
public:
    void parseParam(const QString& param, bool isFlag, bool isLast) override
    {
        // A flag arrives without its dash, so "-i" at the front is recorded as "i flag", and a
        // final "-s" as "s flag last".
        seen.push_back(param.toStdString() + (isFlag ? " flag" : "") + (isLast ? " last" : ""));
        // The base class still has to see each argument, since it sets the shellCommand and
        // fileName that the test checks.
        CommandLineInfo::parseParam(param, isFlag, isLast);
    }
    std::vector<std::string> seen;
};

// Holds the arguments without a program name, the records expected from parseParam, and the
// outcome the base class should reach.
struct CommandLineCase {
    QStringList args;
    std::vector<std::string> seen;
    CommandLineInfo::ShellCommand command;
    const char* file;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, EachArgumentArrivesWithFlagAndLastMarks)
{
    const CommandLineCase& c = GetParam();
    Application app(QStringLiteral("cmdline"));
    app.setArguments(c.args);
    RecordingOptions options;
    app.parseCommandLine(options);
    EXPECT_EQ(options.seen, c.seen);
    EXPECT_EQ(options.shellCommand, c.command);
    EXPECT_EQ(options.fileName, QString::fromUtf8(c.file));
}

using SC = CommandLineInfo::ShellCommand;
// The first argument that is not a flag becomes the file to open, so "-i 1.02 x.orv" opens "1.02":
// a flag does not claim the argument after it. "/w" counts as a path, not a flag, and flags alone
// leave the command at FileNew.
INSTANTIATE_TEST_SUITE_P(
    Shell, CommandLine,
    ::testing::Values(CommandLineCase{{}, {}, SC::FileNew, ""},
                      CommandLineCase{{"-i", "1.02", "x.orv"}, {"i flag", "1.02", "x.orv last"}, SC::FileOpen, "1.02"},
                      CommandLineCase{{"-I"}, {"I flag last"}, SC::FileNew, ""},
                      CommandLineCase{{"/w", "-s"}, {"/w", "s flag last"}, SC::FileOpen, "/w"},
                      CommandLineCase{{"a.wav", "b.wav"}, {"a.wav", "b.wav last"}, SC::FileOpen, "a.wav"}));

TEST(Shell, RecentFilesFillTheirPlaceInTheFileMenu)
{
    ScopedConfigHome home;
    QTemporaryDir dir;
    TestApp app(1);
    app.frame()->setMenu({{QStringLiteral("&File"), cmd::FileOpen, QStringLiteral("&Open...")},
                          {QStringLiteral("&File"), cmd::FileMruFirst, QStringLiteral("Recent File")},
                          {QStringLiteral("&File"), 0, QString()},
                          {QStringLiteral("&File"), cmd::AppExit, QStringLiteral("E&xit")}});
    // The menu bar has just one pop-up here, so the first QMenu found is the File menu.
    QMenu* file = app.frame()->menuBar()->findChild<QMenu*>();
    ASSERT_NE(file, nullptr);
    // Skips separators and hidden actions and marks disabled ones, so a list shows what a user
    // would see in the open menu.
    const auto visibleTexts = [&] {
        QStringList texts;
        for (QAction* a : file->actions())
            if (a->isVisible() && !a->isSeparator())
                texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return texts;
    };
    // The recent entries are filled in when the menu is about to open. Emitting the signal by hand
    // does that without popping the menu up.
    emit file->aboutToShow();
    // With no recent files the placeholder stays in its place under its own text, but disabled.
    EXPECT_EQ(visibleTexts(), (QStringList{QStringLiteral("&Open..."), QStringLiteral("Recent File (off)"),
                                           QStringLiteral("E&xit")}));

    const QString one = dir.filePath(QStringLiteral("one.tst"));
    const QString two = dir.filePath(QStringLiteral("two.tst"));
    app.recentFiles().add(one);
    // Added last, so it heads the list: two.tst gets number 1 and one.tst moves to number 2.
    app.recentFiles().add(two);
    emit file->aboutToShow();
    EXPECT_EQ(visibleTexts(), (QStringList{QStringLiteral("&Open..."), QStringLiteral("&1 ") + two,
                                           QStringLiteral("&2 ") + one, QStringLiteral("E&xit")}));

    // Picking an entry opens that file through the document's reader.
    file->actions()[2]->trigger();
    // Open stands at index 0 and two.tst at 1, so the action at index 2 was the entry for one.tst.
    EXPECT_EQ(app.doc()->opened, (std::vector<QString>{one}));
}

}  // namespace

namespace {

TEST(Shell, ToolbarButtonsCanBeDrawnOrReplacedByAWidget)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kCombo = 32777;
    QPixmap drawn(16, 15);
    drawn.fill(Qt::blue);
    ToolButton newButton(cmd::FileNew);
    // Sets the picture directly as an icon instead of naming a file to load.
    newButton.image = QIcon(drawn);
    QToolBar* bar = app.frame()->setToolBar({newButton, {}, {kCombo, QStringLiteral("Signal")}});
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(app.frame()->commandAction(cmd::FileNew)->icon().isNull());

    // Created without a parent; replaceToolButton puts it under the toolbar, which then deletes it
    // along with its other children.
    auto* combo = new QComboBox;
    EXPECT_TRUE(app.frame()->replaceToolButton(kCombo, combo));
    // The number no longer leads to an action, since a widget now stands where the button was.
    EXPECT_EQ(app.frame()->commandAction(kCombo), nullptr);
    EXPECT_EQ(combo->parentWidget(), bar);
    // A second replacement finds no button and returns false. The spare combo box is given the
    // toolbar as parent because a refused widget would otherwise belong to nobody.
    EXPECT_FALSE(app.frame()->replaceToolButton(kCombo, new QComboBox(bar))) << "already replaced";
    app.frame()->runIdleUpdates();  // the idle walk must not touch the removed button
}

}  // namespace

namespace {

// Keeps the event loop busy with posted events, as a stream of sound completions does.
class Busy : public QObject {
public:
    // Must be set to false before the loop is drained, or each handled event would post the next
    // without end.
    bool running = true;
    int handled = 0;

protected:
    void customEvent(QEvent*) override
    {
        ++handled;
        // Posting the next event from inside the handler keeps the queue from ever running empty.
        // The queue owns the posted event and deletes it after delivery.
        if (running)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
};

TEST(Shell, PaneTextsFollowWhileTheLoopIsKeptBusy)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kPane = 59143;
    int value = 0;
    app.frame()->setStatusPanes({{kPane, QStringLiteral("999.99")}});
    app.frame()->update(kPane, [&](CommandUpdate& u) {
        u.enable();
        u.setText(QString::number(value));
    });
    app.frame()->show();
    Busy busy;
    QCoreApplication::postEvent(&busy, new QEvent(QEvent::User));
    // Changed only after the first busy event is queued, so the pane has to pick up 42 while the
    // loop has work waiting.
    value = 42;
    // An update that waited for an empty event queue would never run here, and the wait would end
    // without the text appearing.
    const bool followed = spinUntil([&] { return app.frame()->paneText(1) == QStringLiteral("42"); });
    // Stopping first lets processEvents deliver the last posted event without a successor.
    busy.running = false;
    QCoreApplication::processEvents();
    EXPECT_TRUE(followed);
    // More than one event shows that the handler really did repost, so the loop was busy while the
    // pane was being watched.
    EXPECT_GT(busy.handled, 1);
}

}  // namespace

namespace {

// The key name as written in an accelerator table, with the key and modifiers Qt reports for that
// press.
struct AcceleratorCase {
    const char* keys;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class AcceleratorKeys : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorKeys, TheTablesKeyNamesMatchTheKeysPressed)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kTarget = 32799;
    app.frame()->setAccelerators({{QString::fromLatin1(GetParam().keys), kTarget}});
    app.frame()->handle(kTarget, &app.log, "hit");
    app.log.clear();
    // The text is left empty, so a match can come only from the key code and the modifiers.
    press(app.view(0), GetParam().key, GetParam().modifiers, QString());
    EXPECT_EQ(app.log, (Log{"hit"})) << GetParam().keys;
}

// Some pairs are not literal: Shift+Tab arrives from Qt as Key_Backtab, "Esc" and "Escape" name
// the same key, and in "Ctrl++" the second plus is the key itself, not a separator.
INSTANTIATE_TEST_SUITE_P(
    Shell, AcceleratorKeys,
    ::testing::Values(AcceleratorCase{"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
                      AcceleratorCase{"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier},
                      AcceleratorCase{"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
                      AcceleratorCase{"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
                      AcceleratorCase{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
                      AcceleratorCase{"F6", Qt::Key_F6, Qt::NoModifier},
                      AcceleratorCase{"Shift+F6", Qt::Key_F6, Qt::ShiftModifier},
                      AcceleratorCase{"Esc", Qt::Key_Escape, Qt::NoModifier},
                      AcceleratorCase{"Escape", Qt::Key_Escape, Qt::NoModifier},
                      AcceleratorCase{"Space", Qt::Key_Space, Qt::NoModifier},
                      AcceleratorCase{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                      AcceleratorCase{"Ctrl++", Qt::Key_Plus, Qt::ControlModifier}));

TEST(Shell, SubMenusStandWhereTheirFirstItemIsAndRouteAndUpdateTheirItems)
{
    ScopedConfigHome home;
    TestApp app(1);
    constexpr CommandId kSine = 32800, kNoise = 32801, kPulse = 32802;
    app.doc()->handle(kSine, &app.log, "sine");
    app.doc()->handle(kNoise, &app.log, "noise");
    bool sineChecked = true;
    app.doc()->update(kSine, [&](CommandUpdate& u) { u.setCheck(sineChecked); });
    const QString input = QStringLiteral("&Input"), type = QStringLiteral("&Signal Type");
    // The fourth field names the sub-menu an item goes into. Open stands between the Signal Type
    // items on purpose: they must still be gathered into one sub-menu, placed where Sinewave, its
    // first item, appears.
    app.frame()->setMenu({{input, kSine, QStringLiteral("&Sinewave"), type},
                          {input, cmd::FileOpen, QStringLiteral("&Open...")},
                          {input, kNoise, QStringLiteral("White Noise"), type},
                          {input, 0, {}, type},
                          {input, kPulse, QStringLiteral("Pulse"), type},
                          {QStringLiteral("&View"), kPulse + 1, QStringLiteral("Other"), type}});
    const QList<QAction*> bar = app.frame()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    QMenu* inputMenu = bar[0]->menu();
    ASSERT_NE(inputMenu, nullptr);
    // The four Signal Type entries collapse into one action, which together with Open makes two.
    ASSERT_EQ(inputMenu->actions().size(), 2);
    QMenu* typeMenu = inputMenu->actions()[0]->menu();
    ASSERT_NE(typeMenu, nullptr);
    EXPECT_EQ(typeMenu->title(), type);
    EXPECT_EQ(inputMenu->actions()[1]->text(), QStringLiteral("&Open..."));
    QStringList texts;
    for (QAction* a : typeMenu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Number 0 became a separator inside the sub-menu, and the items keep the order of the table.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Sinewave"), QStringLiteral("White Noise"), QStringLiteral("-"),
                                  QStringLiteral("Pulse")}));
    QMenu* viewMenu = bar[1]->menu();
    ASSERT_NE(viewMenu, nullptr);
    ASSERT_EQ(viewMenu->actions().size(), 1);
    ASSERT_NE(viewMenu->actions()[0]->menu(), nullptr) << "a sub-menu of the same title in another pop-up";
    // Sub-menus are matched by title within one pop-up only; the equal title under View makes a
    // menu of its own.
    EXPECT_NE(viewMenu->actions()[0]->menu(), typeMenu);

    // The sub-menu's items are commands like any other: found, updated when it opens, routed.
    EXPECT_EQ(app.frame()->commandAction(kNoise), typeMenu->actions()[1]);
    // Opening the sub-menu refreshes its items by itself, so no idle pass is needed before the
    // states are read.
    emit typeMenu->aboutToShow();
    EXPECT_TRUE(app.frame()->commandAction(kSine)->isChecked());
    EXPECT_FALSE(app.frame()->commandAction(kPulse)->isEnabled()) << "no handler";
    sineChecked = false;
    emit typeMenu->aboutToShow();
    EXPECT_FALSE(app.frame()->commandAction(kSine)->isChecked());
    // Triggering the action takes the normal command route from the frame to the document's
    // handler, which logs "noise"; opening the menu twice before this ran only the update handlers
    // and logged nothing.
    typeMenu->actions()[1]->trigger();
    EXPECT_EQ(app.log, (Log{"noise"}));
}

}  // namespace
