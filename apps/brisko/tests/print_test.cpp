// Printing from the running program: the title dialog, then one page written as PDF.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "appfixture.h"
#include "platform/messagebox.h"
#include "printdlg.h"
#include "signals.h"

namespace brisko::test {
namespace {

using BriskoPrint = BriskoRun;

std::string pdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  std::remove(txt.c_str());
  if (std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()) != 0) return {};
  std::ifstream in(txt);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Answers the title dialog with `title` (OK) and records the title it offered.
platform::ModalDialogHook::Handler titleAnswer(const QString& title, QString* offered = nullptr, bool ok = true) {
  return [=](QDialog& d) {
    auto& dialog = static_cast<CPrintDlg&>(d);
    if (offered) *offered = dialog.titleEdit->text();
    dialog.titleEdit->setText(title);
    if (ok)
      d.accept();
    else
      d.reject();
    return d.result();
  };
}

TEST_F(BriskoPrint, TitledPageGoesToPdfWithItsLabels) {
  const std::string pdf = testPath("brisko.pdf");
  std::remove(pdf.c_str());
  EnvGuard toPdf{{"SUITE_PRINT_PDF", pdf.c_str()}};
  const auto tone = toneSamples(1000, 11025, 11025);
  capture(tone, Cepstrum, 11025, 1024, 3);  // the page still shows a plain spectrum
  command(kCmdPause);

  testsupport::answerModalDialogs(titleAnswer("Vowel study 7"));
  command(platform::cmd::FilePrint);
  ASSERT_TRUE(exists(pdf));
  const std::string text = pdfText(pdf);
  for (const char* wanted : {"Vowel study 7", "ORV/Brisko V2.6", "Printed:", "Hz", "dB", "ms", "1000", "-10"})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in:\n" << text;
  EXPECT_EQ(app->printTitle, "Vowel study 7");

  QString offered;
  testsupport::answerModalDialogs(titleAnswer("Second", &offered));
  std::remove(pdf.c_str());
  command(platform::cmd::FilePrint);
  EXPECT_EQ(offered, "Vowel study 7") << "the last title is offered again";
  EXPECT_NE(pdfText(pdf).find("Second"), std::string::npos);
}

TEST_F(BriskoPrint, CancelOrAnOverlongTitlePrintsNothing) {
  const std::string pdf = testPath("cancelled.pdf");
  std::remove(pdf.c_str());
  EnvGuard toPdf{{"SUITE_PRINT_PDF", pdf.c_str()}};
  start();
  testsupport::answerModalDialogs(titleAnswer("never", nullptr, false));
  command(platform::cmd::FilePrint);
  EXPECT_FALSE(exists(pdf));
  EXPECT_EQ(app->printTitle, "");

  platform::MessageBoxCapture boxes;
  testsupport::answerModalDialogs(titleAnswer(QString(300, 'x')));
  command(platform::cmd::FilePrint);
  EXPECT_FALSE(exists(pdf));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Please enter no more than 255 characters.");
}

TEST_F(BriskoPrint, PreviewAsksForTheTitleFirst) {
  start();
  testsupport::answerModalDialogs(titleAnswer("never", nullptr, false));
  command(platform::cmd::FilePrintPreview);  // Cancel: no preview is shown (nothing waits here)
  EXPECT_EQ(app->printTitle, "");

  // OK: the preview opens with the page; closing it ends the command.
  QWidget* preview = nullptr;
  QTimer::singleShot(0, [&] {
    preview = QApplication::activeModalWidget();
    if (preview) preview->close();
  });
  testsupport::answerModalDialogs(titleAnswer("Preview title"));
  command(platform::cmd::FilePrintPreview);
  EXPECT_NE(preview, nullptr);
  EXPECT_EQ(app->printTitle, "Preview title");
}

}  // namespace
}  // namespace brisko::test
