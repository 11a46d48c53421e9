#pragma once
// Printing one page: the page routine shared by the printer, PDF files and the print preview.
// This part needs neither widgets nor QtPrintSupport (platform_draw writes PDF files with
// QPdfWriter); the printer, its dialogs and the preview are in printjob.h (platform_print_ui).
//
// A program's print code is one function, a PagePainter, that draws the page through the DC in
// device units, inside page.pageRect. It is called once per printed page, once per PDF file, and
// whenever the preview needs the page again. User-interface thread only.

#include <functional>
#include <string>

#include "platform/dc.h"

class QPagedPaintDevice;

namespace platform {

// What the page routine knows about the page.
struct PageInfo {
  Rect pageRect;            // the drawable area, device units, (0, 0) at its top left
  int dpiX = 0;             // device units per inch
  int dpiY = 0;
  double unitsPerMmX = 0;   // device units per millimetre
  double unitsPerMmY = 0;
  bool preview = false;     // drawn for the print preview, not for paper
  std::string title;        // the document name of the job
};

using PagePainter = std::function<void(DC& dc, const PageInfo& page)>;

struct PdfOptions {
  std::string title;        // the PDF's document title
  int dpi = 1200;           // device units per inch of the page
  bool landscape = false;   // A4 portrait unless set
};

// Writes one page drawn by `paint` to a PDF file at `path`. Returns false, with a message in
// *error when given, if the file cannot be written; an existing file is replaced only on success.
bool printPageToPdf(const std::string& path, const PagePainter& paint, const PdfOptions& options = {},
                    std::string* error = nullptr);

// The same for a page laid out as on `device` (its page size, orientation, margins and resolution):
// a printer that the printer dialog set to print to a PDF file goes through here, so that its file,
// too, is replaced only on success.
bool printPageToPdfAs(const QPagedPaintDevice& device, const std::string& path, const PagePainter& paint,
                      const std::string& title, std::string* error = nullptr);

// Draws one page on a paged device that is ready: a QPrinter set up by a dialog (a QPrinter is a
// QPagedPaintDevice), the preview's printer, or a QPdfWriter. Returns false when the device cannot
// start (no such printer, output file not writable).
bool printPage(QPagedPaintDevice& device, const PagePainter& paint, const std::string& title,
               bool preview = false);

// The page information of a paged device.
PageInfo pageInfoOf(QPagedPaintDevice& device, bool preview);

// The PDF path that every print goes to without a dialog (env SUITE_PRINT_PDF), or empty.
std::string forcedPdfPath();

}  // namespace platform
