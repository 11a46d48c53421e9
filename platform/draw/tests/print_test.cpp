// Printing: a PDF page read back with pdftotext, the same routine on an image and a page, the
// forced-PDF print job, and the preview whose Print button reaches the program's command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

TEST(DrawPrinting, UnwritablePdfFailsAndKeepsTheOldFile) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(printPageToPdf(dir.file("missing/dir/page.pdf"), drawPage, {}, &error));
  EXPECT_NE(error.find("missing/dir/page.pdf"), std::string::npos);

  // A job that cannot write its output leaves an earlier file as it was (here the file the job
  // writes first is blocked by a directory of that name).
  const std::string pdf = dir.file("old.pdf");
  { std::ofstream(pdf) << "old"; }
  fs::create_directory(pdf + ".part");
  EXPECT_FALSE(printPageToPdf(pdf, drawPage, {}, &error));
  std::ifstream in(pdf);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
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
