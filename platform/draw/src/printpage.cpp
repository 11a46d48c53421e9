#include "platform/printpage.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>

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

bool printPageToPdf(const std::string& path, const PagePainter& paint, const PdfOptions& options,
                    std::string* error) {
  const QString target = QString::fromStdString(path);
  // Write next to the target and rename on success, so a failed job leaves an older file intact.
  const QString temp = target + QStringLiteral(".part");
  bool ok = false;
  {
    QPdfWriter writer(temp);
    writer.setResolution(options.dpi);
    writer.setTitle(QString::fromStdString(options.title));
    writer.setCreator(QStringLiteral("Orvane"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    ok = printPage(writer, paint, options.title, false);
  }
  if (ok) {
    QFile::remove(target);
    ok = QFile::rename(temp, target);
  }
  if (!ok) {
    QFile::remove(temp);
    if (error) *error = "Cannot write the PDF file '" + path + "'.";
  }
  return ok;
}

std::string forcedPdfPath() {
  const char* path = std::getenv("SUITE_PRINT_PDF");
  return path ? std::string(path) : std::string();
}

}  // namespace platform
