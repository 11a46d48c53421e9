// quenly as a program: profile defaults and repair, the preferences dialog, the two-track commands
// and keys, the help boxes, Copy Display, Save and printing.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>

#include "appfixture.h"
#include "platform/messagebox.h"
#include "preferencesdlg.h"

namespace quenly::test {
namespace {

using QuenlyApp = QuenlyRun;

void key(QWidget* view, Qt::Key k, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
  QCoreApplication::sendEvent(view, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
  QCoreApplication::sendEvent(view, &release);
  pump();
}

TEST_F(QuenlyApp, FirstStartShowsTheDefaultsAndSavesThemAtTheEnd) {
  start();
  EXPECT_EQ(app->range.lofreq, 50);
  EXPECT_EQ(app->range.hifreq, 375);
  EXPECT_EQ(app->range.logscale, 0);
  EXPECT_EQ(doc()->nchan, 1);
  EXPECT_EQ(doc()->twotracks, 0);
  EXPECT_EQ(doc()->live, 0);
  EXPECT_EQ(doc()->title(), QString(kDocumentTitle));
  EXPECT_EQ(frame()->rowCount(), 2);
  const QStatusBar* bar = frame()->findChild<QStatusBar*>();
  EXPECT_TRUE(!bar || !bar->isVisible()) << "no status bar";
  EXPECT_TRUE(frame()->findChildren<QToolBar*>().empty()) << "no toolbar";
  stop();
  struct Key { const char* section; const char* key; int value; };
  for (const Key& k : {Key{"Preferences", "nchan", 1}, Key{"Preferences", "lofreq", 50},
                       Key{"Preferences", "hifreq", 375}, Key{"Preferences", "log", 0}, Key{"Config", "TwoTracks", 0}})
    EXPECT_EQ(readProfile(k.section, k.key), k.value) << k.key;
}

TEST_F(QuenlyApp, StoredValuesAreReadAndUnusableOnesRepaired) {
  writeProfile("Preferences", "nchan", 2);
  writeProfile("Preferences", "lofreq", 0);
  writeProfile("Preferences", "hifreq", 44100);
  writeProfile("Preferences", "log", 5);
  writeProfile("Config", "TwoTracks", 3);
  start();
  EXPECT_EQ(doc()->nchan, 2);
  EXPECT_EQ(doc()->twotracks, 1);
  EXPECT_EQ(app->range.lofreq, 30);
  EXPECT_EQ(app->range.hifreq, 1000);
  EXPECT_EQ(app->range.logscale, 1);
  stop();
  EXPECT_EQ(readProfile("Preferences", "lofreq"), 30);
  EXPECT_EQ(readProfile("Preferences", "hifreq"), 1000);
  EXPECT_EQ(readProfile("Config", "TwoTracks"), 1);
}

TEST_F(QuenlyApp, PreferencesOrderTheRangeKeepAnEmptyOneAndAlwaysTakeTheAxis) {
  struct Case { const char* from; const char* to; bool log; int lo, hi, logscale; };
  const Case cases[] = {
      {"300", "200", false, 200, 300, 0},
      {"200", "200", true, 50, 375, 1},
      {" 80 ", "1000", false, 80, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    QFile::remove(platform::Profile::pathFor("Orvane", "quenly"));
    start();
    QString shownFrom, shownTo;
    testsupport::answerModalDialogs([&](QDialog& d) {
      auto& dialog = dynamic_cast<CPreferencesDlg&>(d);
      shownFrom = dialog.fromEdit()->text();
      shownTo = dialog.toEdit()->text();
      EXPECT_TRUE(dialog.linearButton()->isChecked());
      dialog.fromEdit()->setText(c.from);
      dialog.toEdit()->setText(c.to);
      if (c.log) dialog.logButton()->click();
      dialog.accept();
      return dialog.result();
    });
    command(kCmdPreferences);
    EXPECT_EQ(shownFrom, "50");
    EXPECT_EQ(shownTo, "375");
    EXPECT_EQ(app->range.lofreq, c.lo);
    EXPECT_EQ(app->range.hifreq, c.hi);
    EXPECT_EQ(app->range.logscale, c.logscale);
    stop();
  }
}

TEST_F(QuenlyApp, PreferencesRefuseBadNumbersWithTheFrameworksMessagesAndStayOpen) {
  struct Case { const char* from; const char* to; const char* message; };
  const Case cases[] = {
      {"20", "300", "Please enter an integer between 30 and 500."},
      {"100", "1001", "Please enter an integer between 100 and 1000."},
      {"abc", "300", "Please enter an integer."},
      {"abc", "50", "Please enter an integer between 100 and 1000."},  // the top is checked first
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    platform::MessageBoxCapture boxes;
    int outcome = -1;
    testsupport::answerModalDialogs([&](QDialog& d) {
      auto& dialog = dynamic_cast<CPreferencesDlg&>(d);
      dialog.fromEdit()->setText(c.from);
      dialog.toEdit()->setText(c.to);
      dialog.logButton()->click();
      dialog.accept();
      outcome = dialog.result();
      EXPECT_FALSE(dialog.isHidden() && outcome == QDialog::Accepted);
      dialog.reject();
      return dialog.result();
    });
    command(kCmdPreferences);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), c.message);
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
    EXPECT_NE(outcome, QDialog::Accepted);
    EXPECT_EQ(app->range.lofreq, 50);
    EXPECT_EQ(app->range.hifreq, 375);
    EXPECT_EQ(app->range.logscale, 0) << "Cancel keeps the axis style too";
  }
}

TEST_F(QuenlyApp, TwoTracksSwitchAndTheReturnKey) {
  start();
  QAction* twoTracks = frame()->commandAction(kCmdTwoTracks);
  QAction* switchTracks = frame()->commandAction(kCmdSwitch);
  ASSERT_TRUE(twoTracks && switchTracks);
  EXPECT_EQ(switchTracks->text(), "S&witch!");
  EXPECT_FALSE(twoTracks->isChecked());
  EXPECT_FALSE(switchTracks->isEnabled()) << "disabled in one-track mode";
  command(kCmdSwitch);
  key(waveView(), Qt::Key_Return, "\r");
  EXPECT_EQ(doc()->live, 0) << "Switch and Return do nothing in one-track mode";

  command(kCmdTwoTracks);
  EXPECT_TRUE(twoTracks->isChecked());
  EXPECT_TRUE(switchTracks->isEnabled());
  EXPECT_EQ(doc()->live, 0);
  command(kCmdSwitch);
  EXPECT_EQ(doc()->live, 1);
  key(waveView(), Qt::Key_Return, "\r");
  EXPECT_EQ(doc()->live, 0);
  key(waveView(), Qt::Key_Return, "\r");
  EXPECT_EQ(doc()->live, 1);
  command(kCmdTwoTracks);
  command(kCmdTwoTracks);
  EXPECT_EQ(doc()->live, 0) << "two-track mode always starts with the upper track live";
  stop();
  EXPECT_EQ(readProfile("Config", "TwoTracks"), 1);
}

TEST_F(QuenlyApp, HelpShowsTheShortcutsAndTheAboutBox) {
  start();
  platform::MessageBoxCapture boxes;
  command(kCmdShortcuts);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Keyboard Shortcuts:\r\n[SPACEBAR]\tStart/pause recording\r\n"
                              "[RETURN]\tSwitch between upper and lower track");
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconInformation);
  QString title, text;
  testsupport::answerModalDialogs([&](QDialog& d) {
    title = d.windowTitle();
    for (QLabel* l : d.findChildren<QLabel*>()) text += l->text();
    return int(QDialog::Accepted);
  });
  command(platform::cmd::AppAbout);
  EXPECT_EQ(title, "About Quenly");
  EXPECT_EQ(text, "Quenly Version 1.3 (2007-10-13)");
  EXPECT_EQ(frame()->commandAction(kCmdShortcuts)->text(), "&Keybord Shortcuts");
}

TEST_F(QuenlyApp, CopyDisplayPutsThePitchPaneAloneOnTheClipboard) {
  start();
  frame()->resize(500, 460);
  pump();
  pitchView()->updateWindow();
  const QSize size = pitchView()->size();
  ASSERT_GE(size.height(), 50);
  QApplication::clipboard()->clear();
  command(kCmdCopyDisplay);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), size);
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), pitchView()->surface().image().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(copied.pixel(43, 5), qRgb(128, 128, 0)) << "the pitch grid, not the waveform";
}

TEST_F(QuenlyApp, APitchPaneBelowFiftyPixelsKeepsWhatIsOnScreen) {
  start();
  pitchView()->resize(40, 200);  // the splitter keeps the row at least 50 high, not wide
  pump();
  pitchView()->surface().fill(platform::rgb(1, 2, 3));
  pitchView()->invalidate();
  pitchView()->updateWindow();
  EXPECT_EQ(pitchView()->surface().pixel(20, 5), platform::rgb(1, 2, 3)) << "a paint would have filled it black";
  pitchView()->resize(60, 200);
  pump();
  pitchView()->updateWindow();
  EXPECT_EQ(pitchView()->surface().pixel(43, 5), platform::rgb(128, 128, 0)) << "drawn again once large enough";
}

TEST_F(QuenlyApp, F6AndShiftF6MoveBetweenThePanes) {
  start();
  EXPECT_EQ(frame()->activeView(), waveView());
  command(platform::cmd::NextPane);
  EXPECT_EQ(frame()->activeView(), pitchView());
  command(platform::cmd::NextPane);
  EXPECT_EQ(frame()->activeView(), waveView());
  command(platform::cmd::PrevPane);
  EXPECT_EQ(frame()->activeView(), pitchView());
}

TEST_F(QuenlyApp, SaveWritesNothingAndPrintPutsThePictureOnAPage) {
  start();
  EXPECT_TRUE(frame()->routeCommand(platform::cmd::FileSave));
  EXPECT_TRUE(doc()->pathName().isEmpty());
  const std::string pdf = testPath("print.pdf");
  QFile::remove(QString::fromStdString(pdf));
  EnvGuard env{{"SUITE_PRINT_PDF", pdf.c_str()}};
  for (platform::View* active : {static_cast<platform::View*>(waveView()), static_cast<platform::View*>(pitchView())}) {
    QFile::remove(QString::fromStdString(pdf));
    frame()->setActiveView(active);
    command(platform::cmd::FilePrint);
    EXPECT_GT(QFile(QString::fromStdString(pdf)).size(), 0) << "printed from either pane";
  }
}

}  // namespace
}  // namespace quenly::test
