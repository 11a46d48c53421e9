// lamello as a whole: start-up with and without a file, the frame's combo and panes, Contents,
// printing to PDF and closing while the worker runs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QUrl>

#include <cstdio>

#include "appfixture.h"
#include "platform/desktop.h"
#include "printdlg.h"
#include "testsupport/headlessrun.h"

namespace lamello::test {
namespace {

// Lets pdftotext write to its standard output and gathers that in blocks. Its error output is
// dropped and its exit status ignored, so a missing tool or an unreadable PDF gives an empty
// string, which then fails the searches in the caller.
std::string pdfText(const std::string& path) {
  std::string text;
  if (std::FILE* p = ::popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    ::pclose(p);
  }
  return text;
}

class AppTest : public LamelloRun {};

TEST_F(AppTest, StartsWithSinewaveInTheComboAndDefaultReadouts) {
  ASSERT_TRUE(start());
  EXPECT_EQ(frame()->windowTitle(), "Untitled - Lamello v2.0");
  EXPECT_EQ(doc()->signalType(), kSinewave);
  EXPECT_EQ(doc()->source().fileSampleCount(), 10000u);  // the new document's tone
  CSmartComboBox* combo = frame()->toolBarCombo().combo();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Sinewave");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  EXPECT_EQ(items, QStringList({"[a] Vowel", "[i] Vowel", "Pulse", "Pulse Train", "Sawtooth", "Sawtooth (no H1)",
                                "Sinewave", "Square Wave", "Two Sinewaves", "White Noise"}));
  // start() only pumps the event queue, so the idle pass is run by hand before the panes are read;
  // command() does the same after each command.
  app->runIdleUpdates();
  EXPECT_EQ(pane(kPaneLoudness), "Loud=  0");
  EXPECT_EQ(pane(kPaneAmplitude), "Amp=60.0dB");
  EXPECT_EQ(pane(kPaneFrequency), "Freq=  500.0Hz");
  EXPECT_EQ(frame()->messageText(), "Ready");
}

// Sweeps ten widths from 100 to 460 pixels, so that panes are checked when they fit and when the
// right edge cuts them off.
TEST_F(AppTest, ReadoutPanesNeverPrintOverOneAnotherInANarrowWindow) {
  ASSERT_TRUE(start());
  for (int width = 100; width <= 460; width += 40) {
    SCOPED_TRACE(::testing::Message() << "window " << width << " wide");
    frame()->resize(width, 300);
    QCoreApplication::processEvents();
    app->runIdleUpdates();
    // "Loud=", "Amp=" and "Freq=" in that order, each where the one before it ends or later.
    int end = frame()->paneRect(0).isEmpty() ? 0 : frame()->paneRect(0).right() + 1;
    for (int pane = 1; pane <= 3; ++pane) {
      const QRect drawn = frame()->paneRect(pane);
      // A skipped pane leaves end as it was, so the next visible one is still compared with the
      // last pane really drawn.
      if (drawn.isEmpty()) continue;  // cut off at the right edge
      EXPECT_GE(drawn.left(), end) << pane;
      EXPECT_LE(drawn.right(), frame()->width() - 1) << pane;
      // QRect::right() is the last pixel inside the rectangle, so one is added to get the first
      // free one: a pane covering pixels 0 to 99 lets the next start at 100.
      end = drawn.right() + 1;
    }
  }
}

TEST_F(AppTest, SignalCommandsSitInASubMenuAtTheTopOfInput) {
  ASSERT_TRUE(start());
  const QList<QAction*> bar = frame()->menuBar()->actions();
  ASSERT_GE(bar.size(), 4);
  QStringList titles;
  for (QAction* a : bar) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&Input", "&Simulation", "&View", "&Help"}));
  QMenu* input = bar.front()->menu();
  ASSERT_NE(input, nullptr);
  QMenu* signalMenu = input->actions().front()->menu();
  ASSERT_NE(signalMenu, nullptr);
  EXPECT_EQ(signalMenu->title(), "&Signal Type");
  QStringList texts;
  for (QAction* a : signalMenu->actions()) texts << a->text();
  // The menu has its own fixed order, unlike the combo, which sorts the same ten texts. The
  // trigger below relies on it: index 2 is White Noise here.
  EXPECT_EQ(texts, QStringList({"&Sinewave", "Two Sinewaves", "White Noise", "Pulse", "Pulse Train", "[i] Vowel",
                                "[a] Vowel", "Square Wave", "Sawtooth", "Sawtooth (no H1)"}));
  EXPECT_EQ(input->actions().at(1)->text(), "&Open...\tCtrl+O");
  // Picking one runs the document's command.
  signalMenu->actions().at(2)->trigger();
  EXPECT_EQ(doc()->signalType(), kWhiteNoise);
}

TEST_F(AppTest, ComboKeepsEachTextOnceAndAtMostTen) {
  ASSERT_TRUE(start());
  CSmartComboBox* combo = frame()->toolBarCombo().combo();
  // The match ignores case, so "Pulse" is removed first and nine entries remain; the full-list
  // rule then takes nothing, and "pulse" lands behind the two vowels at index 2.
  EXPECT_EQ(combo->AddString("pulse"), 2);  // replaces "Pulse" in place
  EXPECT_EQ(combo->count(), 10);
  EXPECT_EQ(combo->itemText(2), "pulse");
  EXPECT_EQ(combo->AddString(""), -1);
  // White Noise goes because it sorts last of the ten. Aardvark lands at 2, not 0, since "[" has a
  // lower character code than a lower-case "a", which keeps both vowels in front.
  combo->AddString("Aardvark");  // an eleventh text pushes out the last entry
  EXPECT_EQ(combo->count(), 10);
  EXPECT_EQ(combo->findText("White Noise"), -1);
  EXPECT_EQ(combo->findText("Aardvark"), 2);
}

TEST_F(AppTest, PickingInTheComboSelectsTheSignal) {
  ASSERT_TRUE(start());
  CSmartComboBox* combo = frame()->toolBarCombo().combo();
  const int index = combo->findText("[a] Vowel");
  combo->setCurrentIndex(index);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand to stand for the click.
  emit combo->activated(index);
  EXPECT_EQ(doc()->signalType(), kVowelA);
  // The menu does not move the combo.
  command(kCmdSquareWave);
  EXPECT_EQ(doc()->signalType(), kSquareWave);
  EXPECT_EQ(combo->currentText(), "[a] Vowel");
  frame()->routeCommand(kComboSignal);  // a plain command does nothing
  EXPECT_EQ(doc()->signalType(), kSquareWave);
}

TEST_F(AppTest, CommandLineFileIsOpenedAndABadOneEndsStartUp) {
  std::vector<std::int16_t> samples(1000, 1234);
  const std::string good = wav("good.wav", samples);
  ASSERT_TRUE(start({QString::fromStdString(good)}));
  EXPECT_EQ(doc()->signalType(), kFile);
  EXPECT_EQ(doc()->source().fileSampleCount(), 1000u);
  // start() constructs the new app before its assignment destroys the old one, so the first is
  // released here; otherwise two would exist at once during the second start.
  app.reset();
  pump();

  // The same samples at 8000 Hz, so the rate alone is the ground for refusal.
  const std::string bad = wav("bad.wav", samples, {.rate = 8000});
  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(start({QString::fromStdString(bad)}));
  EXPECT_EQ(boxes.lastText(), QStringLiteral("Not 44.1KHz 16bit '%1'").arg(QString::fromStdString(bad)));
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

TEST_F(AppTest, ContentsOpensTheHelpPageOrSaysWhyNot) {
  ASSERT_TRUE(start());
  QUrl opened;
  bool succeed = true;
  // The opener holds opened and succeed by reference, so changing succeed later switches the same
  // opener to failure without installing another.
  auto previous = platform::setDesktopOpener([&](const QUrl& url) {
    opened = url;
    return succeed;
  });
  platform::MessageBoxCapture boxes;
  command(kCmdContents);
  EXPECT_EQ(opened.toString(), QString::fromLatin1(kHelpPage));
  EXPECT_TRUE(boxes.boxes().empty());
  succeed = false;
  command(kCmdContents);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), QStringLiteral("Unable to open '%1'").arg(QString::fromLatin1(kHelpPage)));
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconWarning);
  // The replaced opener is put back because this one refers to locals that end with the test.
  platform::setDesktopOpener(previous);
}

TEST_F(AppTest, PrintWritesTitleVersionAndSettingsLine) {
  ASSERT_TRUE(start());
  const std::string pdf = std::getenv("SUITE_PRINT_PDF");
  // A file left by an earlier run would defeat the check that cancelling creates none.
  std::remove(pdf.c_str());
  // Cancel in the title dialog prints nothing.
  setModalRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  command(platform::cmd::FilePrint);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));

  QString offered = "unset";
  setModalRunner([&](QDialog& d) {
    // The cast holds only because the title dialog is the one dialog the print command runs here;
    // another kind reaching this runner would be misread.
    auto& dialog = static_cast<CPrintDlg&>(d);
    offered = dialog.title();
    dialog.titleEdit->setText("Cochlea at rest");
    return static_cast<int>(QDialog::Accepted);
  });
  command(platform::cmd::FilePrint);
  EXPECT_EQ(offered, "");
  EXPECT_EQ(view()->title(), "Cochlea at rest");
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Cochlea at rest"), std::string::npos) << text;
  EXPECT_NE(text.find("Lamello Vs 2.2"), std::string::npos);
  EXPECT_NE(text.find("Signal=Sinewave Loudness=0 Amplitude=60.0dB Frequency=500.0Hz"), std::string::npos);
  EXPECT_NE(text.find("oval window"), std::string::npos);
  // 1024 columns of one sample each at 44100 Hz last 1024 / 44100 s = 23.2 ms.
  EXPECT_NE(text.find("23.2ms"), std::string::npos);  // a page shows all 1024 columns
  // The next print offers the last title.
  command(platform::cmd::FilePrint);
  // The runner is still installed and writes offered through its reference, so this value comes
  // from the second print; the first had offered an empty title.
  EXPECT_EQ(offered, "Cochlea at rest");
}

TEST_F(AppTest, HeadlessRunOpensTheFileAndSavesItsWindow) {
  const std::string input = wav("headless.wav", std::vector<std::int16_t>(4410, 3000));
  const std::string png = tempPath("headless.png");
  // Runs the built program as a separate process, so the checks can use only its exit status, its
  // output, which must be the picture's path, and the saved picture itself.
  const testsupport::HeadlessRun run = testsupport::runHeadless(LAMELLO_EXE, png, {input});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(QString::fromStdString(run.output).trimmed().toStdString(), png);
  const QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 1000);
  EXPECT_GE(shot.height(), 700);
  std::remove(input.c_str());
  std::remove(png.c_str());
}

// Has no result to compare after the close: reaching the end without a crash or a hang is the
// pass.
TEST_F(AppTest, ClosingWhileAPassRunsWaitsForIt) {
  ASSERT_TRUE(start());
  command(kCmdStart);
  // Start began a pass; on a busy machine it may already have ended (its frames are there), so
  // either way holds and closing must be safe in both.
  const Simulation& sim = view()->simulation();
  // The two conditions cover a worker still busy and one that has finished, where the frames it
  // produced are the remaining trace of the pass.
  EXPECT_TRUE(sim.workerActive() || sim.producedCount() > 0);
  EXPECT_TRUE(view()->running());
  app.reset();  // must not free the model under the worker
  pump();
  SUCCEED();
}

}  // namespace
}  // namespace lamello::test
