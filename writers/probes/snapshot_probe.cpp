// Writer probe for the headless snapshot (SUITE_SNAPSHOT: platform::saveWindowPng, through
// platform::replaceFile). See probemain.h.
//
// The snapshot is DIR/shot.png of a window whose width TAG sets, read back with QImage.
#include "probemain.h"
#include "probetag.h"

#include "snapshot.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

std::string shotPath(const std::string& dir) { return dir + "/shot.png"; }

int widthFor(const std::string& tag) { return 100 + int(writerprobe::tagNumber(tag) % 400); }

int write(const std::string& dir, const std::string& tag, bool mark) {
  QWidget window;
  window.setFixedSize(widthFor(tag), 60);
  window.show();
  if (mark) writerprobe::markSaveBegins();
  std::string error;
  if (platform::saveWindowPng(&window, shotPath(dir).c_str(), &error)) return 0;
  std::printf("snapshot: cannot write %s: %s\n", shotPath(dir).c_str(), error.c_str());
  return 1;
}

int prepare(const std::string& dir) { return write(dir, "old", false); }

int save(const std::string& dir, const std::string& tag) { return write(dir, tag, true); }

int check(const std::string& dir, const std::string& tag) {
  const QString path = QString::fromStdString(shotPath(dir));
  if (!QFile::exists(path)) return 1;
  QImage image;
  if (!image.load(path, "PNG")) return 2;
  return image.width() == widthFor(tag) ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {{"png", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // Reading the image back needs no application; leaving it out keeps each check short.
  if (argc > 2 && std::string(argv[2]) == "check") return writerprobe::run(argc, argv, kWriters, 1);
  QApplication app(argc, argv);
  return writerprobe::run(argc, argv, kWriters, 1);
}
