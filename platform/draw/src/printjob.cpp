// The printer dialogs and the print preview (platform_print_ui).
#include "platform/printjob.h"

#include <QAction>
#include <QDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {

// The setup dialog, the print dialog and the preview share this one printer, so a page layout
// accepted in runPrintSetup carries over to later jobs and previews.
QPrinter& sharedPrinter() {
  // Kept for the whole run (never destroyed: it may outlive the application object).
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

PrintOutcome runPrintJob(QWidget* parent, const std::string& documentName, const PagePainter& paint) {
  const std::string forced = forcedPdfPath();
  // A forced path skips the dialog and the shared printer altogether; the page is made with
  // PdfOptions, where only the title is set here.
  if (!forced.empty()) {
    PdfOptions options;
    options.title = documentName;
    return printPageToPdf(forced, paint, options) ? PrintOutcome::Printed : PrintOutcome::Failed;
  }
  QPrinter& printer = sharedPrinter();
  printer.setDocName(QString::fromStdString(documentName));
  // A job is a single page drawn by one call of the painter, so both the range and its limits are
  // held at page 1.
  printer.setFromTo(1, 1);
  QPrintDialog dialog(&printer, parent);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.setMinMax(1, 1);
  if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
  // Printing to a file: written old-or-new and checked, where the printer would write the file
  // directly and report a full disk as success.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return printPageToPdfAs(printer, printer.outputFileName().toStdString(), paint, documentName)
               ? PrintOutcome::Printed
               : PrintOutcome::Failed;
  return printPage(printer, paint, documentName) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

bool runPrintSetup(QWidget* parent) {
  // With a forced path there is nothing to choose, so this reports acceptance and the caller
  // carries on without a dialog.
  if (!forcedPdfPath().empty()) return true;
  QPageSetupDialog dialog(&sharedPrinter(), parent);
  return dialog.exec() == QDialog::Accepted;
}

struct PrintPreview::Impl {
  PagePainter paint;
  std::function<void()> printCommand;
  std::string documentName;
  QPointer<QDialog> dialog;  // the parent window may delete it first
  QPrintPreviewWidget* preview = nullptr;
  // Carries the request from print() to exec(), which reads it after the dialog has closed.
  bool printAsked = false;
  // Tells print() whether exec() is waiting to run the command, or whether it must run it itself.
  bool running = false;
  // Counts paint requests, not different pages: a preview that is generated again adds one more.
  int pagesDrawn = 0;
};

PrintPreview::PrintPreview(QWidget* parent, PagePainter paint, std::function<void()> printCommand,
                           const std::string& documentName)
    : d_(std::make_unique<Impl>()) {
  d_->paint = std::move(paint);
  d_->printCommand = std::move(printCommand);
  d_->documentName = documentName;

  d_->dialog = new QDialog(parent);
  d_->dialog->setWindowTitle(QObject::tr("Print Preview"));
  d_->dialog->resize(800, 900);
  auto* layout = new QVBoxLayout(d_->dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(d_->dialog);
  layout->addWidget(bar);
  d_->preview = new QPrintPreviewWidget(&sharedPrinter(), d_->dialog);
  layout->addWidget(d_->preview, 1);

  // The dialog is the context object, so the connection ends with it. The lambda holds this, so
  // the PrintPreview must stay at one address while the dialog lives.
  QObject::connect(bar->addAction(QObject::tr("&Print...")), &QAction::triggered, d_->dialog,
                   [this] { print(); });
  bar->addSeparator();
  QObject::connect(bar->addAction(QObject::tr("Zoom &In")), &QAction::triggered, d_->preview,
                   [p = d_->preview] { p->zoomIn(); });
  QObject::connect(bar->addAction(QObject::tr("Zoom &Out")), &QAction::triggered, d_->preview,
                   [p = d_->preview] { p->zoomOut(); });
  QObject::connect(bar->addAction(QObject::tr("&Fit")), &QAction::triggered, d_->preview,
                   [p = d_->preview] { p->fitInView(); });
  bar->addSeparator();
  QObject::connect(bar->addAction(QObject::tr("&Close")), &QAction::triggered, d_->dialog,
                   &QDialog::reject);

  // The widget passes in the printer to draw on, and the true flag reaches the painter as
  // PageInfo::preview, so it can tell a preview from a real job.
  QObject::connect(d_->preview, &QPrintPreviewWidget::paintRequested, d_->dialog,
                   [this](QPrinter* printer) {
                     printPage(*printer, d_->paint, d_->documentName, true);
                     ++d_->pagesDrawn;
                   });
}

// Runs before d_ is released, so the lambdas that use d_ are gone first. If the parent has already
// deleted the dialog, the QPointer is null and the delete does nothing.
PrintPreview::~PrintPreview() { delete d_->dialog; }

int PrintPreview::exec() {
  // With the dialog already deleted by its parent there is nothing to show, and the print command
  // is not run.
  if (!d_->dialog) return QDialog::Rejected;
  // Cleared on each run, or a request from an earlier exec() would print again after a plain
  // close.
  d_->printAsked = false;
  d_->running = true;
  const int result = d_->dialog->exec();
  d_->running = false;
  // Looks only at d_, not at the dialog, which may have been deleted while its event loop ran.
  if (d_->printAsked && d_->printCommand) d_->printCommand();
  return result;
}

void PrintPreview::print() {
  if (d_->running && d_->dialog) {
    // The command runs once the preview has closed (exec() returns first).
    d_->printAsked = true;
    d_->dialog->accept();
    return;
  }
  // Outside exec() no one is waiting for the dialog to close, so it is hidden and the command runs
  // at once, even if the dialog is already gone.
  if (d_->dialog) d_->dialog->hide();
  if (d_->printCommand) d_->printCommand();
}

// Null once the parent has deleted the dialog, so callers must check it.
QWidget* PrintPreview::window() { return d_->dialog; }

int PrintPreview::pagesDrawn() const { return d_->pagesDrawn; }

}  // namespace platform
