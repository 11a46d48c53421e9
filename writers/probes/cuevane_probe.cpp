// Writer probe for cuevane's index saves: a text index replaced through a temporary file, a text
// index with a second name (a hard link) rewritten in place, and an index item saved into an ORV
// recording. See probemain.h.
#include "probemain.h"
#include "apps_probe_common.h"

#include "indexfile.h"
#include "orvrecording.h"
#include "orvlib/orv.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace cuevane;

namespace {

std::string textFile(const std::string& dir) { return dir + "/take.txt"; }
std::string orvFile(const std::string& dir) { return dir + "/take.orv"; }

void useDir(const std::string& dir) {
  ::setenv("ORVBASE", (dir + "/base").c_str(), 1);
  ::setenv("ORV_MACHINE_KEYS", (dir + "/no-machine-keys").c_str(), 1);
  orv::orvsetconfig(orv::orvconfig::cuevane());
}

// 60 marks whose labels carry the tag.
MarkList marksOf(const std::string& tag) {
  MarkList list;
  for (int i = 0; i < 60; ++i) list.append(i * 0.5 + (appprobe::seedOf(tag) % 50) * 0.01, tag + std::to_string(i));
  return list;
}

bool sameLabels(const MarkList& a, const MarkList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.row(i).label != b.row(i).label || a.row(i).time != b.row(i).time) return false;
  return true;
}

int report(SaveStatus status, const std::string& path) {
  if (status == SaveStatus::Saved) return 0;
  std::printf("%s\n", saveMessage(status, path).c_str());
  return 1;
}

// 0 when the text index holds the tag's marks; 1 when it holds the prepared ones or is missing.
int checkText(const std::string& path, const std::string& tag) {
  if (::access(path.c_str(), F_OK) != 0) return 1;
  MarkList read;
  if (!loadTextIndex(path, read)) return 2;
  if (sameLabels(read, marksOf(tag))) return 0;
  return sameLabels(read, marksOf("prepare")) ? 1 : 2;
}

int prepareText(const std::string& dir) { return report(saveTextIndex(textFile(dir), marksOf("prepare")), textFile(dir)); }
int saveText(const std::string& dir, const std::string& tag) {
  const MarkList marks = marksOf(tag);
  writerprobe::markSaveBegins();
  return report(saveTextIndex(textFile(dir), marks), textFile(dir));
}
int checkTextIndex(const std::string& dir, const std::string& tag) { return checkText(textFile(dir), tag); }

// The same index under a second name: both names must show the same marks.
int prepareLinked(const std::string& dir) {
  if (prepareText(dir) != 0) return 1;
  return ::link(textFile(dir).c_str(), (dir + "/other.txt").c_str()) == 0 ? 0 : 1;
}
int checkLinked(const std::string& dir, const std::string& tag) {
  std::string a, b;
  if (!appprobe::readWhole(textFile(dir), a) || !appprobe::readWhole(dir + "/other.txt", b) || a != b) return 2;
  return checkText(textFile(dir), tag);
}

// An ORV recording with a speech item; each save puts its index item there (replacing the last).
int prepareOrv(const std::string& dir) {
  useDir(dir);
  if (orv::orvopenfile(orvFile(dir), "c", nullptr) != 0) return 1;
  orv::item_header h;
  orv::orvnewheader(h, 1, 0, 2, 1, 1.0 / 16000, 0, 0, 0, 0);
  orv::orvsettext(h.history, "probe(speech)");
  const int ch = orv::orvnewchannel(orvFile(dir), h);
  std::vector<std::int16_t> speech(16000);
  for (int i = 0; i < 16000; ++i) speech[std::size_t(i)] = appprobe::sampleOf("speech", i);
  if (ch < 0 || orv::orvwriteframes(ch, 16000, speech.data()) != 16000 || orv::orvupdate(orvFile(dir)) != 1) return 1;
  return report(saveOrvIndex(orvFile(dir), "/rec/take.wav", marksOf("prepare")), orvFile(dir));
}
int saveOrv(const std::string& dir, const std::string& tag) {
  useDir(dir);
  const MarkList marks = marksOf(tag);
  writerprobe::markSaveBegins();
  return report(saveOrvIndex(orvFile(dir), "/rec/take.wav", marks), orvFile(dir));
}
int checkOrv(const std::string& dir, const std::string& tag) {
  useDir(dir);
  Recording r;
  if (readOrvFile(orvFile(dir), r) != ReadStatus::Ok || r.samples.size() != 32000) return 2;
  MarkList want = marksOf(tag), old = marksOf("prepare");
  auto same = [&](const MarkList& m) {
    if (r.index.marks.size() != m.size()) return false;
    for (std::size_t i = 0; i < m.size(); ++i)
      if (r.index.marks[i].label != m.row(i).label) return false;
    return true;
  };
  return same(want) ? 0 : same(old) ? 1 : 2;
}

const writerprobe::Writer kWriters[] = {
    {"text", prepareText, saveText, checkTextIndex},
    {"text-linked", prepareLinked, saveText, checkLinked},
    {"orv", prepareOrv, saveOrv, checkOrv},
};

}  // namespace

int main(int argc, char** argv) {
  return writerprobe::run(argc, argv, kWriters, static_cast<int>(std::size(kWriters)));
}
