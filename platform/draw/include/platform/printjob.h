#pragma once
// Printing with dialogs (target platform_print_ui, which links QtWidgets).
//
// The programs' print flow: the program asks for its title first (its own dialog; Cancel there
// stops everything), then calls runPrintJob(), which shows the printer dialog and prints one page
// through the program's PagePainter. The print preview shows the same page; its Print button
// closes the preview and calls the program's own print command, which runs the flow again from
// the title dialog.
//
// Output: the printer the user picks, or a PDF file ("Print to File" in the dialog, which is also
// the choice offered when the machine has no printer). With the environment setting
// SUITE_PRINT_PDF=<path>, every job writes that PDF without any dialog (tests, headless runs).
//
// The printer settings (printer, paper, orientation) chosen in a dialog are kept for the next job
// of the run. User-interface thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/printpage.h"

class QPrinter;
class QWidget;

namespace platform {

enum class PrintOutcome { Printed, Cancelled, Failed };

// The printer dialog, then one page. `documentName` names the job (and the PDF's title).
PrintOutcome runPrintJob(QWidget* parent, const std::string& documentName, const PagePainter& paint);

// The print-setup dialog (printer, paper, orientation); true on OK. Does nothing (true) when
// SUITE_PRINT_PDF is set.
bool runPrintSetup(QWidget* parent);

// The printer settings kept between jobs.
QPrinter& sharedPrinter();

// The print preview window.
// Lifecycle: the program makes one on its Print Preview command and calls exec(), which returns
// when the preview closes. The Print button closes the preview and then calls printCommand (the
// program's own print command, with its title dialog). Tests call print() in place of the button.
class PrintPreview {
 public:
  PrintPreview(QWidget* parent, PagePainter paint, std::function<void()> printCommand,
               const std::string& documentName = {});
  ~PrintPreview();
  PrintPreview(const PrintPreview&) = delete;
  PrintPreview& operator=(const PrintPreview&) = delete;

  int exec();        // shows the preview modally
  void print();      // what the Print button does
  QWidget* window(); // the preview's dialog, for tests (its pages are drawn when it is shown)
  int pagesDrawn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
