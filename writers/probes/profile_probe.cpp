// Writer probe for the program profiles (platform::Profile, the INI settings of every program,
// written with each value). See probemain.h.
//
// The profile is DIR/Orvane/probe.conf (XDG_CONFIG_HOME is DIR); a save writes the key "TAG" with
// the value TAG into the section "Probe", so that two saves at once can both be kept.
#include "probemain.h"

#include "platform/profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int write(const std::string& dir, const std::string& tag) {
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  platform::Profile profile("Orvane", "probe");
  if (tag != "old") writerprobe::markSaveBegins();
  const QString key = QString::fromStdString(tag);
  if (profile.writeString("Probe", key, key)) return 0;
  std::printf("could not write the profile %s\n", profile.filePath().toLocal8Bit().constData());
  return 1;
}

int prepare(const std::string& dir) { return write(dir, "old"); }

int save(const std::string& dir, const std::string& tag) { return write(dir, tag); }

// 0: the key TAG holds TAG; 1: the profile reads without it; 2: the profile cannot be read.
int check(const std::string& dir, const std::string& tag) {
  const QString path = QString::fromStdString(dir + "/Orvane/probe.conf");
  if (!QFile::exists(path)) return 1;
  QSettings settings(path, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return 2;
  const QString key = QString::fromStdString(tag);
  return settings.value("Probe/" + key).toString() == key ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {{"profile", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return writerprobe::run(argc, argv, kWriters, 1);
}
