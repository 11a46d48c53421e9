// Writer probe for printing to PDF (platform_draw's printPageToPdf, the path of every print job
// with SUITE_PRINT_PDF and of a print to a file from the printer dialog). See probemain.h.
//
// The page is DIR/page.pdf; TAG is its title, read back with pdfinfo.
#include "probemain.h"

#include "platform/printpage.h"

#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string pagePath(const std::string& dir) { return dir + "/page.pdf"; }

void drawPage(platform::DC& dc, const platform::PageInfo& page) {
  dc.selectFont(platform::heightFont("Courier New", -200));
  dc.textOut(page.pageRect.left + 500, page.pageRect.top + 500, "Probe page");
  dc.moveTo(page.pageRect.left + 500, page.pageRect.top + 1000);
  dc.lineTo(page.pageRect.right - 500, page.pageRect.bottom - 500);
}

int print(const std::string& dir, const std::string& tag) {
  std::string error;
  if (platform::printPageToPdf(pagePath(dir), drawPage, platform::PdfOptions{tag}, &error)) return 0;
  std::printf("%s\n", error.c_str());
  return 1;
}

int prepare(const std::string& dir) { return print(dir, "old"); }

int save(const std::string& dir, const std::string& tag) {
  writerprobe::markSaveBegins();
  return print(dir, tag);
}

// 0: a whole PDF titled TAG; 1: no page, or a whole one with another title; 2: a damaged file.
int check(const std::string& dir, const std::string& tag) {
  std::ifstream in(pagePath(dir), std::ios::binary);
  if (!in) return 1;
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.rfind("%PDF-", 0) != 0 || bytes.size() < 16 || bytes.find("%%EOF", bytes.size() - 16) == std::string::npos)
    return 2;
  const std::string command = "pdfinfo '" + pagePath(dir) + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return 2;
  std::string info;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) info.append(buffer, n);
  if (::pclose(pipe.release()) != 0 || info.find("Syntax Error") != std::string::npos) return 2;
  if (info.find("\nPages:           1\n") == std::string::npos) return 2;
  return info.rfind("Title:           " + tag + "\n", 0) == 0 ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {{"print", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) {
  // The toolkit's own notes (no runtime folder on a test machine) are no message of the writer's:
  // a failed save must say why by itself.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication app(argc, argv);  // fonts for the page
  return writerprobe::run(argc, argv, kWriters, 1);
}
