#include "cuevaneview.h"

#include <QImage>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "document.h"
#include "guisupport.h"
#include "ids.h"
#include "indexfile.h"
#include "platform/dc.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "timetext.h"

namespace cuevane {
namespace {

using namespace test;

// A mark list view on its own document, the way the frame holds it.
class MarkView : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new CcuevaneView();
    view->resize(300, 400);
    doc.addView(view);
  }
  void TearDown() override {
    doc.removeView(view);
    delete view;
  }
  void openWav(int rate, std::size_t frames) {
    ASSERT_TRUE(wavgen::writeWav16(dir.file("take.wav"), rate, 1, distinctSamples(frames)));
    ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(dir.file("take.wav"))));
    doc.initialUpdateViews();
  }
  // Two marks in the list of an open WAV recording, and beside it an ORV file whose item chain
  // holds a negative length, which the ORV library treats as fatal: the marks shown and its path.
  std::pair<std::vector<std::string>, std::string> markAndDamage() {
    openWav(8000, 8000);
    view->insertMark("A", 0.25);
    view->insertMark("B", 0.5);
    const std::string damaged = dir.file("damaged.orv");
    EXPECT_TRUE(addSpeech(damaged, distinctSamples(100), 0.0001));
    EXPECT_TRUE(appendDamagedCopy(damaged, damaged, [](orv::item_header& h) { h.length = -512; }));
    return {shown(), damaged};
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const MarkRow& r : view->rows().rows()) out.push_back(r.time + " " + r.label);
    return out;
  }
  int rowY(int row) const { return (view->rowRect(row).top + view->rowRect(row).bottom) / 2; }

  TempDir dir;
  ScopedEnv sound{"SUITE_SOUND", "file"};
  ScopedEnv out{"SUITE_SOUND_OUT", ""};
  CcuevaneDoc doc;
  CcuevaneView* view = nullptr;
};

TEST_F(MarkView, LettersMarkTheDevicePositionAndAHeldKeyMarksItsEnd) {
  const int rate = 8000;
  openWav(rate, 10 * rate);
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "10.00 End"}));
  tapKey(view, Qt::Key_A);  // stopped: no mark
  EXPECT_EQ(view->rows().size(), 2u);

  ASSERT_TRUE(view->startReplay(0.0));
  advance(9960);  // 1.245 s
  tapKey(view, Qt::Key_A);
  advance(1000);  // 1.37 s
  sendKey(view, QEvent::KeyPress, Qt::Key_K);
  for (int i = 0; i < 4; ++i) {  // the window system's auto-repeat while the key is held
    advance(400);
    sendKey(view, QEvent::KeyPress, Qt::Key_K, true);
  }
  advance(2400);  // 1.87 s: held for half a second
  sendKey(view, QEvent::KeyRelease, Qt::Key_K);
  advance(800);
  sendKey(view, QEvent::KeyPress, Qt::Key_B);
  advance(1600);  // released after exactly 0.2 s: no end mark
  sendKey(view, QEvent::KeyRelease, Qt::Key_B);
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "1.25 A", "1.37 K", "1.87 /K", "1.97 B", "10.00 End"}));
  EXPECT_EQ(view->rows().row(1).image, kImageMark);
}

TEST_F(MarkView, AKeyAlreadyDownWhenPlayStartsGivesOnlyItsEndMark) {
  openWav(8000, 8000 * 3);
  sendKey(view, QEvent::KeyPress, Qt::Key_Z);
  ASSERT_TRUE(view->startReplay(0.0));
  advance(4000);
  sendKey(view, QEvent::KeyRelease, Qt::Key_Z);
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "0.50 /Z", "3.00 End"}));
}

TEST_F(MarkView, CheckBoxesSelectionDeleteAndSpace) {
  openWav(8000, 8000 * 3);
  for (double t : {0.5, 1.0, 1.5}) view->insertMark("M", t);
  ASSERT_EQ(view->rows().size(), 5u);

  click(view, 5, rowY(1));  // on the check box: ticks it, selects nothing
  EXPECT_EQ(view->rows().row(1).state, kTicked);
  EXPECT_TRUE(view->rows().selection().empty());

  click(view, 150, rowY(1));
  click(view, 150, rowY(3), Qt::ShiftModifier);
  EXPECT_EQ(view->rows().selection(), (std::vector<std::size_t>{1, 2, 3}));
  tapKey(view, Qt::Key_Space);  // the first selected row is ticked: all three become unticked
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(view->rows().row(i).state, kUnticked);

  click(view, 150, rowY(2));
  click(view, 150, rowY(4), Qt::ControlModifier);
  tapKey(view, Qt::Key_Delete);
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "0.50 M", "1.50 M"}));
}

TEST_F(MarkView, DoubleClickStartsOrSeeksAtTheMark) {
  const int rate = 8000;
  openWav(rate, 12 * rate);
  view->insertMark("M", 2.5);
  sendMouse(view, QEvent::MouseButtonDblClick, 150, rowY(1));
  ASSERT_TRUE(view->replay().playing());
  EXPECT_DOUBLE_EQ(view->replay().replayTime(), 2.5);
  advance(rate);
  EXPECT_DOUBLE_EQ(view->replay().replayTime(), 3.5);
  sendMouse(view, QEvent::MouseButtonDblClick, 150, rowY(2));  // "End" at 12.00: past the end, nothing
  sendMouse(view, QEvent::MouseButtonDblClick, 150, rowY(0));
  pump();
  EXPECT_DOUBLE_EQ(view->replay().replayTime(), 0.0);
  EXPECT_TRUE(view->replay().playing());
}

TEST_F(MarkView, ReplayCommandsAreEnabledByState) {
  openWav(8000, 8000);
  auto state = [&](platform::CommandId id) {
    platform::CommandUpdate u(id);
    view->onUpdateCommand(u);
    return std::make_pair(u.enabled(), u.checked());
  };
  EXPECT_TRUE(state(kCmdPlay).first);
  EXPECT_FALSE(state(kCmdStop).first);
  EXPECT_FALSE(state(kCmdPause).first);
  ASSERT_TRUE(view->onCommand(kCmdPlay));
  EXPECT_FALSE(state(kCmdPlay).first);
  for (auto id : {kCmdStop, kCmdPause, kCmdRewind, kCmdFastForward}) EXPECT_TRUE(state(id).first) << id;
  view->onCommand(kCmdPause);
  EXPECT_TRUE(state(kCmdPause).second);
  view->onCommand(kCmdStop);
  EXPECT_FALSE(state(kCmdPlay).first);  // until the device has reported its close
  pump();
  EXPECT_TRUE(state(kCmdPlay).first);
}

TEST_F(MarkView, OrvIndexSavedFromTheListComesBackOnReopen) {
  const std::string path = dir.file("take.orv");
  ASSERT_TRUE(addSpeech(path, distinctSamples(30000), 0.0001));
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
  doc.initialUpdateViews();
  EXPECT_EQ(doc.indexPath(), path);
  view->insertMark("A", 1.0);
  view->insertMark("B", 1.5);
  view->insertMark("C", 2.0);
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));  // the second save replaces the first
  ASSERT_EQ(itemsOfType(path, 5).size(), 1u);
  {
    platform::FileDialogCapture dialogs;  // Save As offers the ORV form first; cancelling changes nothing
    ASSERT_TRUE(view->onCommand(platform::cmd::FileSaveAs));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filter, "ORV Files (*.orv)|*.orv|Index Files (*.txt)|*.txt||");
    EXPECT_EQ(dialogs.requests()[0].defaultExt, "orv");
    EXPECT_EQ(dialogs.requests()[0].initialName.toStdString(), path);
    EXPECT_EQ(doc.indexPath(), path);
  }

  const auto before = shown();
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
  doc.initialUpdateViews();
  EXPECT_EQ(shown(), before);

  openWav(8000, 8000);  // a WAV recording never carries the ORV marks
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "1.00 End"}));
}

TEST_F(MarkView, AStoredIndexStaysShownAndSavedWhenTheSamplesCannotBeRead) {
  const std::string path = dir.file("linked.orv");
  ASSERT_TRUE(addSpeechLinkToMissingFile(path, 20000));
  ASSERT_TRUE(addAnnotation(path, "cuevane(file=" + path + ",type=index)", {{10000, 5000, "A"}, {15000, 0, "B"}}));
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
  doc.initialUpdateViews();
  EXPECT_EQ(doc.byteCount(), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"1.00 A", "1.50 B"}));
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
  const auto items = itemsOfType(path, 5);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].frames, 2);  // the marks were saved again, not replaced by an empty index
}

TEST_F(MarkView, TextIndexSaveAsAndOpenIndexRoundTrip) {
  openWav(8000, 8000 * 4);
  EXPECT_EQ(doc.indexPath(), dir.file("take.txt"));
  view->insertMark("K", 1.25);
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
  EXPECT_EQ(readText(dir.file("take.txt")), "0.00\tStart\r\n1.25\tK\r\n4.00\tEnd\r\n");

  platform::FileDialogCapture dialogs;
  dialogs.answer(QString::fromStdString(dir.file("copy.txt")));
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSaveAs));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].filter, "Index Files (*.txt)|*.txt||");
  EXPECT_EQ(doc.indexPath(), dir.file("copy.txt"));

  view->rows().clear();
  dialogs.answer(QString::fromStdString(dir.file("copy.txt")));
  ASSERT_TRUE(view->onCommand(kCmdOpenIndex));
  EXPECT_EQ(shown(), (std::vector<std::string>{"0.00 Start", "1.25 K", "4.00 End"}));
}

TEST_F(MarkView, TheFirstSaveBesideAWavAsksBeforeReplacingAnUnrelatedFile) {
  const std::string transcript = "lecture notes, not an index\n";
  struct Case {
    const char* name;
    bool sibling;         // a file of the derived index name exists beside the recording
    const char* answer;   // the Save As dialog's answer ("" cancels)
    const char* written;  // the file the index goes to, or "" for none
  };
  const Case cases[] = {
      {"no sibling: written without asking", false, nullptr, "take.txt"},
      {"sibling, dialog cancelled", true, "", ""},
      {"sibling, another name chosen", true, "marks.txt", "marks.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"take.txt", "marks.txt"}) std::remove(dir.file(f).c_str());
    if (c.sibling) writeFile(dir.file("take.txt"), std::vector<std::uint8_t>(transcript.begin(), transcript.end()));
    openWav(8000, 8000);
    view->insertMark("A", 0.5);
    platform::FileDialogCapture dialogs;
    if (c.answer) dialogs.answer(QString::fromStdString(dir.file(c.answer)));
    ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
    ASSERT_EQ(dialogs.requests().size(), c.sibling ? 1u : 0u);
    if (c.sibling) {
      EXPECT_EQ(dialogs.requests()[0].initialName.toStdString(), dir.file("take.txt"));
      EXPECT_TRUE(dialogs.requests()[0].overwritePrompt);
      EXPECT_EQ(readText(dir.file("take.txt")), transcript);  // the unrelated file survives
    }
    const std::string marks = "0.00\tStart\r\n0.50\tA\r\n1.00\tEnd\r\n";
    if (*c.written) {
      EXPECT_EQ(readText(dir.file(c.written)), marks);
      // Once written, the index is this document's own: the next save goes there at once.
      view->insertMark("B", 0.75);
      ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
      EXPECT_EQ(dialogs.requests().size(), c.sibling ? 1u : 0u);
      EXPECT_EQ(readText(dir.file(c.written)), "0.00\tStart\r\n0.50\tA\r\n0.75\tB\r\n1.00\tEnd\r\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.file("marks.txt")));
    }
  }
}

TEST_F(MarkView, ADamagedOrvFileOpenedOverMarksLeavesThemInPlace) {
  const auto [marked, damaged] = markAndDamage();

  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(doc.onOpenDocument(QString::fromStdString(damaged)));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText().toStdString(), "Unable to open '" + damaged + "'");
  EXPECT_EQ(shown(), marked);
  EXPECT_EQ(doc.byteCount(), 8000 * 2);  // the recording that was open stays open
  for (int fd = 0; fd < orv::ORV_MAX_DESCRIPTORS; ++fd) EXPECT_EQ(orv::orvrecord(fd), nullptr) << fd;
  EXPECT_EQ(orv::orvgetconfig().fatalexit, nullptr);  // the program's own fatal handling is back
}

// Saving the marks into an ORV file that the library would end the program over fails like any
// failed save: the message, the file as it was, the marks still in the list.
TEST_F(MarkView, SavingIntoADamagedOrvFileSaysSoAndKeepsTheMarks) {
  const auto [marked, damaged] = markAndDamage();
  const std::string before = readText(damaged);
  doc.setIndexPath(damaged);

  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(view->saveIndex());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText().toStdString(), "Could not save index '" + damaged + "'");
  EXPECT_EQ(readText(damaged), before);
  EXPECT_EQ(shown(), marked);
  EXPECT_EQ(doc.indexPath(), damaged);
  for (int fd = 0; fd < orv::ORV_MAX_DESCRIPTORS; ++fd) EXPECT_EQ(orv::orvrecord(fd), nullptr) << fd;
}

TEST_F(MarkView, AFailedSaveSaysSoAndKeepsTheOldIndex) {
  openWav(8000, 8000);
  ASSERT_TRUE(view->onCommand(platform::cmd::FileSave));
  const std::string old = readText(dir.file("take.txt"));
  // An index path that names a folder cannot be written.
  doc.setIndexPath(dir.path());
  view->insertMark("A", 0.5);
  platform::MessageBoxCapture boxes;
  EXPECT_FALSE(view->saveIndex());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
  EXPECT_EQ(readText(dir.file("take.txt")), old);

  // A file that is not an ORV file is refused, not overwritten.
  const std::string fake = dir.file("fake.orv");
  writeFile(fake, {'n', 'o'});
  doc.setIndexPath(fake);
  EXPECT_FALSE(view->saveIndex());
  EXPECT_EQ(boxes.lastText().toStdString(), "Could not open ORV file '" + fake + "'");
  EXPECT_EQ(readText(fake), "no");
}

TEST_F(MarkView, ASelectedRowIsHighlightedAcrossTheWindowAndLongLabelsAreShortened) {
  view->show();
  pump();
  openWav(8000, 8000);
  view->insertMark(std::string(60, 'W'), 0.5);
  click(view, 150, rowY(2));  // selects "End"; the long label's row stays unselected
  view->invalidate(true);
  view->updateWindow();
  const QImage& pixels = view->surface().image();
  const QColor white(255, 255, 255);
  const QColor highlight = pixels.pixelColor(view->width() - 3, rowY(2));
  const QColor plain = pixels.pixelColor(view->width() - 3, rowY(0));
  EXPECT_EQ(plain, white);
  EXPECT_NE(highlight, plain);
  EXPECT_EQ(highlight, pixels.pixelColor(150, view->rowRect(2).top + 1));
  // The long label is drawn in its column and stops inside it: from the column's end on, the
  // unselected row stays white.
  bool drawn = false;
  for (int x = 106; x < 194; ++x) drawn = drawn || pixels.pixelColor(x, rowY(1)) != white;
  EXPECT_TRUE(drawn);
  for (int x = 200; x < view->width(); ++x) EXPECT_EQ(pixels.pixelColor(x, rowY(1)), white) << x;
}

TEST_F(MarkView, ShortenedLabelsEndInDots) {
  QImage image(10, 10, QImage::Format_RGB32);
  platform::DC dc(image);
  EXPECT_EQ(CListViewEx::shortenToWidth(dc, "Start", 100, 12), "Start");
  const std::string cut = CListViewEx::shortenToWidth(dc, std::string(80, 'W'), 100, 12);
  ASSERT_GT(cut.size(), 4u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(dc.textExtent(cut).cx + 12, 100 + dc.textExtent("...").cx);
  EXPECT_EQ(CListViewEx::shortenToWidth(dc, "WWWW", 5, 4), "W...");
}

}  // namespace
}  // namespace cuevane
