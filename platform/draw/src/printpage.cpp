#include "platform/printpage.h"

#include <cstdlib>
#include <string_view>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include "platform/filereplace.h"

namespace platform {

PageInfo pageInfoOf(QPagedPaintDevice& device, bool preview) {
  PageInfo info;
  info.pageRect = Rect{0, 0, device.width(), device.height()};
  info.dpiX = device.logicalDpiX();
  info.dpiY = device.logicalDpiY();
  info.unitsPerMmX = info.dpiX / 25.4;
  info.unitsPerMmY = info.dpiY / 25.4;
  info.preview = preview;
  return info;
}

bool printPage(QPagedPaintDevice& device, const PagePainter& paint, const std::string& title,
               bool preview) {
  PageInfo info = pageInfoOf(device, preview);
  info.title = title;
  DC dc(device, true);
  if (!dc.isActive()) return false;
  if (paint) paint(dc, info);
  return true;
}

namespace {

// One page made in memory and written old-or-new: a temporary file of its own beside the target,
// every write checked, renamed over the target only when whole. A full disk leaves an older file
// as it was, and two jobs writing one path at once each finish whole.
bool writePdfPage(const std::string& path, const PagePainter& paint, const std::string& title, int dpi,
                  const QPageLayout& layout, std::string* error) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  bool ok = false;
  {
    QPdfWriter writer(&pdf);
    writer.setResolution(dpi);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator(QStringLiteral("Orvane"));
    writer.setPageLayout(layout);
    ok = printPage(writer, paint, title, false);
  }
  std::string reason = "the page could not be drawn";
  if (ok) {
    const QByteArray& bytes = pdf.data();
    ok = replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), &reason);
  }
  if (!ok && error) *error = "Cannot write the PDF file '" + path + "': " + reason + ".";
  return ok;
}

}  // namespace

bool printPageToPdf(const std::string& path, const PagePainter& paint, const PdfOptions& options,
                    std::string* error) {
  return writePdfPage(path, paint, options.title, options.dpi,
                      QPageLayout(QPageSize(QPageSize::A4),
                                  options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)),
                      error);
}

bool printPageToPdfAs(const QPagedPaintDevice& device, const std::string& path, const PagePainter& paint,
                      const std::string& title, std::string* error) {
  return writePdfPage(path, paint, title, device.logicalDpiX(), device.pageLayout(), error);
}

std::string forcedPdfPath() {
  const char* path = std::getenv("SUITE_PRINT_PDF");
  return path ? std::string(path) : std::string();
}

}  // namespace platform
