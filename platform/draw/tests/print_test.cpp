// Printing: a PDF page read back with pdftotext, the same routine on an image and a page, the
// forced-PDF print job, and the preview whose Print button reaches the program's command.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QWidget>

#include "drawtestutil.h"
#include "platform/printjob.h"
#include "platform/printpage.h"
#include "platform/recordingdc.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/drawprintXXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string pdfText(const std::string& pdf) {
  const std::string cmd = "pdftotext -layout '" + pdf + "' - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
  return out;
}

bool havePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// A page routine in the manner of the programs: margins from HIMETRIC, a font 3 mm high, a
// title, a framed box with a trace and a rotated axis label.
void drawPage(DC& dc, const PageInfo& page) {
  const Size margin = dc.himetricToDevice(Size{2000, 2000});
  const Size fontSize = dc.himetricToDevice(Size{300, 300});
  const int left = page.pageRect.left + margin.cx;
  const int top = page.pageRect.top + margin.cy;
  const int right = page.pageRect.right - margin.cx;
  dc.selectFont(heightFont("Courier New", -std::max(14, fontSize.cy)));
  dc.setTextColor(rgb(0, 64, 0));
  dc.textOut(left, top, "Vowel spectrum page");
  dc.selectPen(solidPen(std::max(1, margin.cx / 50), rgb(255, 64, 64)));
  dc.selectStock(StockObject::NullBrush);
  const int boxTop = top + 3 * fontSize.cy;
  const int boxBottom = boxTop + (right - left) / 3;
  dc.rectangle(Rect{left, boxTop, right, boxBottom});
  dc.selectPen(Pen{PenStyle::Dot, std::max(1, margin.cx / 200), rgb(128, 128, 128), true});
  dc.moveTo(left, (boxTop + boxBottom) / 2);
  dc.lineTo(right, (boxTop + boxBottom) / 2);
  Font turned = dc.font();
  turned.escapement = 2700;
  dc.selectFont(turned);
  dc.textOut(right + fontSize.cy * 2, boxTop, "Level");
}

TEST(DrawPrinting, PdfPageTextReadsBack) {
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  TempDir dir;
  const std::string pdf = dir.file("page.pdf");
  std::string error;
  ASSERT_TRUE(printPageToPdf(pdf, drawPage, PdfOptions{"Test page", 1200, false}, &error)) << error;
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Vowel spectrum page"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(pdf + ".part"));
}

TEST(DrawPrinting, PageInfoOfA4At1200Dpi) {
  TempDir dir;
  QPdfWriter writer(QString::fromStdString(dir.file("info.pdf")));
  writer.setResolution(1200);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  const PageInfo info = pageInfoOf(writer, false);
  EXPECT_EQ(info.dpiX, 1200);
  // A4 in whole points: 595 x 842.
  EXPECT_NEAR(info.pageRect.width(), 595 * 1200 / 72.0, 2);
  EXPECT_NEAR(info.pageRect.height(), 842 * 1200 / 72.0, 2);
  EXPECT_NEAR(info.unitsPerMmY, 47.24, 0.01);
}

TEST(DrawPrinting, SameRoutineReachesAnImageAndAPage) {
  RecordingDC screen(800, 1000, 96);
  PageInfo info;
  info.pageRect = Rect{0, 0, 800, 1000};
  drawPage(screen, info);
  ASSERT_NE(screen.findText("Vowel spectrum page"), nullptr);
  EXPECT_NE(screen.findText("Level"), nullptr);
  EXPECT_EQ(screen.findText("Level")->font.escapement, 2700);
  EXPECT_EQ(screen.shapes().size(), 1u);
  EXPECT_FALSE(drawtest::inkBox(screen.picture(), 0xffffff).isEmpty());

  RecordingDC page(2480, 3508, 300, true);
  info.pageRect = Rect{0, 0, 2480, 3508};
  drawPage(page, info);
  // The margin of 20 mm is 76 pixels on the screen and 236 dots on the page.
  EXPECT_EQ(screen.findText("Vowel spectrum page")->at, (Point{76, 76}));
  EXPECT_EQ(page.findText("Vowel spectrum page")->at, (Point{236, 236}));

  // And on a real PDF page, the turned label included.
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  TempDir dir;
  ASSERT_TRUE(printPageToPdf(dir.file("same.pdf"), drawPage));
  const std::string text = pdfText(dir.file("same.pdf"));
  EXPECT_NE(text.find("Vowel spectrum page"), std::string::npos) << text;
  EXPECT_NE(text.find("Level"), std::string::npos) << text;
}

TEST(DrawPrinting, APdfInAMissingFolderFails) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(printPageToPdf(dir.file("missing/dir/page.pdf"), drawPage, {}, &error));
  EXPECT_NE(error.find("missing/dir/page.pdf"), std::string::npos);

}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A full disk (here a file-size limit of 4 KiB, SIGXFSZ ignored as every program does): the job
// fails and an earlier PDF stays as it was, with nothing left beside it.
TEST(DrawPrinting, APrintOnAFullDiskFailsAndKeepsTheOldFile) {
  TempDir dir;
  const std::string pdf = dir.file("old.pdf");
  ASSERT_TRUE(printPageToPdf(pdf, drawPage));
  const std::string old = contentOf(pdf);
  ASSERT_GT(old.size(), 4096u);
  // The signal setting and the limit are the process's: both are put back before any check.
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool printed = printPageToPdf(pdf, drawPage, PdfOptions{"Another title"}, &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, "Cannot write the PDF file '" + pdf + "': File too large.");
  EXPECT_TRUE(contentOf(pdf) == old) << "the old PDF changed";
  EXPECT_EQ(namesIn(dir.file("")), std::vector<std::string>{"old.pdf"});
}

// Two jobs printing to one path at once (the second runs whole while the first draws its page):
// both succeed and the file is a whole PDF, the one renamed last.
TEST(DrawPrinting, TwoPrintsToOnePathAtOnceBothFinishWhole) {
  TempDir dir;
  const std::string pdf = dir.file("both.pdf");
  bool secondPrinted = false;
  const bool firstPrinted = printPageToPdf(pdf, [&](DC& dc, const PageInfo& page) {
    secondPrinted = printPageToPdf(pdf, drawPage, PdfOptions{"second"});
    drawPage(dc, page);
  }, PdfOptions{"first"});
  EXPECT_TRUE(firstPrinted);
  EXPECT_TRUE(secondPrinted);
  EXPECT_EQ(namesIn(dir.file("")), std::vector<std::string>{"both.pdf"});
  const std::string content = contentOf(pdf);
  EXPECT_EQ(content.rfind("%PDF-", 0), 0u);
  EXPECT_NE(content.find("%%EOF", content.size() - 16), std::string::npos);
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(pdfText(pdf).find("Vowel spectrum page"), std::string::npos);
}

// What is not a plain file is refused without waiting: a FIFO with no reader does not hold the job.
TEST(DrawPrinting, APdfPathThatIsAFifoIsRefused) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(printPageToPdf(fifo, drawPage, {}, &error));
  EXPECT_EQ(error, "Cannot write the PDF file '" + fifo + "': not a plain file.");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(DrawPrinting, ForcedPdfJobNeedsNoDialog) {
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  TempDir dir;
  const std::string pdf = dir.file("forced.pdf");
  setenv("SUITE_PRINT_PDF", pdf.c_str(), 1);
  EXPECT_EQ(forcedPdfPath(), pdf);
  const PrintOutcome outcome = runPrintJob(nullptr, "brisko", drawPage);
  EXPECT_TRUE(runPrintSetup(nullptr));
  unsetenv("SUITE_PRINT_PDF");
  EXPECT_EQ(outcome, PrintOutcome::Printed);
  EXPECT_NE(pdfText(pdf).find("Vowel spectrum page"), std::string::npos);
  EXPECT_EQ(forcedPdfPath(), "");
}

// Answers the printer dialog as soon as it is up.
void answerPrinterDialog(bool accept) {
  QTimer::singleShot(0, [accept] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (accept) {
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
}

TEST(DrawPrinting, PrinterDialogCancelPrintsNothingAndOkPrintsThePage) {
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  TempDir dir;
  const std::string pdf = dir.file("dialog.pdf");
  sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
  sharedPrinter().setOutputFileName(QString::fromStdString(pdf));
  int pages = 0;
  auto countingPage = [&](DC& dc, const PageInfo& page) {
    ++pages;
    EXPECT_EQ(page.title, "brisko");
    EXPECT_FALSE(page.preview);
    drawPage(dc, page);
  };
  answerPrinterDialog(false);
  EXPECT_EQ(runPrintJob(nullptr, "brisko", countingPage), PrintOutcome::Cancelled);
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(fs::exists(pdf));
  answerPrinterDialog(true);
  EXPECT_EQ(runPrintJob(nullptr, "brisko", countingPage), PrintOutcome::Printed);
  EXPECT_EQ(pages, 1);
  EXPECT_NE(pdfText(pdf).find("Vowel spectrum page"), std::string::npos);
  sharedPrinter().setOutputFileName(QString());
}

// A print to a PDF file chosen in the printer dialog is written old-or-new too: on a full disk
// (a file-size limit) the job fails and the older file stays as it was.
TEST(DrawPrinting, APrintToFileFromTheDialogOnAFullDiskFailsAndKeepsTheOldFile) {
  TempDir dir;
  const std::string pdf = dir.file("dialog.pdf");
  ASSERT_TRUE(printPageToPdf(pdf, drawPage));
  const std::string old = contentOf(pdf);
  sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
  sharedPrinter().setOutputFileName(QString::fromStdString(pdf));
  // The signal setting and the limit are the process's: both are put back before any check.
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  answerPrinterDialog(true);
  const PrintOutcome outcome = runPrintJob(nullptr, "brisko", drawPage);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  sharedPrinter().setOutputFileName(QString());
  EXPECT_EQ(outcome, PrintOutcome::Failed);
  EXPECT_TRUE(contentOf(pdf) == old) << "the old PDF changed";
  EXPECT_EQ(namesIn(dir.file("")), std::vector<std::string>{"dialog.pdf"});
}

TEST(DrawPrinting, PreviewDrawsThePageAndPrintReachesTheProgramCommand) {
  int printed = 0;
  int drawn = 0;
  PrintPreview preview(
      nullptr,
      [&](DC& dc, const PageInfo& page) {
        EXPECT_TRUE(page.preview);
        EXPECT_TRUE(dc.isPrinting());
        ++drawn;
        drawPage(dc, page);
      },
      [&] { ++printed; });
  preview.window()->show();
  for (int i = 0; i < 20 && preview.pagesDrawn() == 0; ++i) QCoreApplication::processEvents();
  EXPECT_GE(preview.pagesDrawn(), 1);
  EXPECT_EQ(drawn, preview.pagesDrawn());
  EXPECT_EQ(printed, 0);
  preview.print();
  EXPECT_EQ(printed, 1);
  EXPECT_FALSE(preview.window()->isVisible());

  // The Print button during exec(): the preview closes first, then the command runs.
  bool closedBeforeCommand = false;
  PrintPreview modal(nullptr, drawPage, [&] {
    closedBeforeCommand = QApplication::activeModalWidget() == nullptr;
    ++printed;
  });
  QTimer::singleShot(0, [&] { modal.print(); });
  EXPECT_EQ(modal.exec(), QDialog::Accepted);
  EXPECT_EQ(printed, 2);
  EXPECT_TRUE(closedBeforeCommand);
}

}  // namespace
