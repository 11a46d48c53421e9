// Writer probe for the ORV library's writers: appending an item, rewriting a file to replace one,
// creating a data file (then appending to it) and issuing database ids. See probemain.h.
//
// Every file lives in DIR; the base directory (and its "dbase.id") is DIR/base.
#include "probemain.h"

#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace orv;

namespace {

constexpr int kOldFrames = 20000;   // the speech item already in a prepared file
constexpr int kNewFrames = 100000;  // a new speech item: several copy blocks
constexpr int kIdsPerSave = 20;     // data files made by one save of the id counter
constexpr const char* kNotes = "probe(notes)";

std::string dataFile(const std::string& dir) { return dir + "/take.orv"; }
std::string newFile(const std::string& dir) { return dir + "/new.orv"; }
std::string history(const std::string& tag) { return "probe(tag=" + tag + ")"; }

// The library looks only at DIR/base for its counter, never at the machine's.
void useDir(const std::string& dir) {
  ::setenv("ORVBASE", (dir + "/base").c_str(), 1);
  ::setenv("ORV_MACHINE_KEYS", (dir + "/no-machine-keys").c_str(), 1);
}

int16_t sample(const std::string& tag, int i) {
  unsigned seed = 0;
  for (char c : tag) seed = seed * 31 + static_cast<unsigned char>(c);
  return static_cast<int16_t>((seed + unsigned(i) * 7u) & 0x7fff);
}

// A speech item of `frames` samples that `tag` tells apart, as a pending channel of `path`.
bool newSpeech(const std::string& path, const std::string& tag, int frames) {
  item_header h;
  orvnewheader(h, 1, 0, 2, 1, 1.0 / 16000, 0, 0, 0, 0);
  orvsettext(h.history, history(tag));
  const int ch = orvnewchannel(path, h);
  std::vector<int16_t> data(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) data[size_t(i)] = sample(tag, i);
  if (ch >= 0 && orvwriteframes(ch, frames, data.data()) == frames) return true;
  std::printf("Could not write the new item for '%s'\n", path.c_str());
  return false;
}

// An annotation item of the notes history holding one mark labelled `tag`.
bool newNotes(const std::string& path, const std::string& tag) {
  item_header h;
  orvnewheader(h, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
  orvsettext(h.history, kNotes);
  const int ch = orvnewchannel(path, h);
  std::string label = tag;
  an_rec mark{100, 0, label.data()};
  if (ch >= 0 && orvwriteframes(ch, 1, &mark) == 1) return true;
  std::printf("Could not write the new item for '%s'\n", path.c_str());
  return false;
}

bool create(const std::string& path) {
  if (orvopenfile(path, "c", nullptr) == 0) return true;
  std::printf("Could not create '%s'\n", path.c_str());
  return false;
}

// What a walk through a data file found.
struct Walk {
  bool readable = false;  // opened, and every item read back; the items end where the file ends
  bool hasTag = false;    // a speech item of the tag's history, every sample right
  std::string notes;      // the first mark of the notes item
  file_id fid{};
};

bool speechIsRight(int fd, const item_header& item, const std::string& tag) {
  std::vector<int16_t> data(static_cast<size_t>(item.numframes) + 1);
  if (orvreadframes(fd, 0, item.numframes, data.data(), data.size() * sizeof(int16_t)) != item.numframes) return false;
  for (int i = 0; i < item.numframes; ++i)
    if (data[size_t(i)] != sample(tag, i)) return false;
  return true;
}

Walk walk(const std::string& path, const std::string& tag) {
  Walk w;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return w;
  orvguarded([&] {
    main_header hdr;
    const int fd = orvopenfile(path, "r", &hdr);
    if (fd < 0) return;
    w.fid = hdr.fid;
    bool ok = true;
    int64_t end = ORV_HEADER_SIZE;
    item_header item;
    while (ok && orvnextitem(fd, &item)) {
      end = orvrecord(fd)->datastart + item.length;
      const std::string h = orvgettext(item.history);
      if (item.datatype == 1) {
        const bool right = speechIsRight(fd, item, h == history(tag) ? tag : h.substr(10, h.size() - 11));
        ok = right;
        if (h == history(tag)) w.hasTag = right;
      } else if (item.datatype == 5 && h == kNotes) {
        void* buf = orvallocbuffer(item, item.numframes);
        ok = buf && orvreadframes(fd, 0, item.numframes, buf) == item.numframes && item.numframes > 0;
        if (ok) w.notes = static_cast<an_rec*>(buf)[0].label;
        std::free(buf);
      }
    }
    orvclosefile(fd);
    w.readable = ok && end == st.st_size;
  });
  return w;
}

int status(const Walk& w, bool whole) { return !w.readable ? 2 : whole ? 0 : 1; }

// Appending: a new speech item into a file of one.
int prepareAppend(const std::string& dir) {
  useDir(dir);
  return create(dataFile(dir)) && newSpeech(dataFile(dir), "prepare", kOldFrames) && orvupdate(dataFile(dir)) == 1 ? 0 : 1;
}
int saveAppend(const std::string& dir, const std::string& tag) {
  useDir(dir);
  if (!newSpeech(dataFile(dir), tag, kNewFrames)) return 1;
  writerprobe::markSaveBegins();
  return orvupdate(dataFile(dir)) == 1 ? 0 : 1;
}
int checkAppend(const std::string& dir, const std::string& tag) {
  const Walk w = walk(dataFile(dir), tag);
  return status(w, w.hasTag);
}

// Rewriting: a notes item that replaces the notes item of the file.
int prepareRewrite(const std::string& dir) {
  useDir(dir);
  return prepareAppend(dir) == 0 && newNotes(dataFile(dir), "old") && orvupdate(dataFile(dir)) == 1 ? 0 : 1;
}
int saveRewrite(const std::string& dir, const std::string& tag) {
  useDir(dir);
  if (!newNotes(dataFile(dir), tag)) return 1;
  writerprobe::markSaveBegins();
  return orvupdate(dataFile(dir)) == 1 ? 0 : 1;
}
int checkRewrite(const std::string& dir, const std::string& tag) {
  const Walk w = walk(dataFile(dir), tag);
  return status(w, w.notes == tag);
}

// Creating: a save into a data file that does not exist yet makes it, then appends to it.
int prepareCreate(const std::string& dir) {
  ::mkdir((dir + "/base").c_str(), 0777);
  std::FILE* f = std::fopen((dir + "/base/dbase.id").c_str(), "w");
  if (!f) return 1;
  std::fputs("ORV 7\n", f);
  return std::fclose(f) == 0 ? 0 : 1;
}
int saveCreate(const std::string& dir, const std::string& tag) {
  useDir(dir);
  writerprobe::markSaveBegins();
  struct stat st;
  if (::stat(newFile(dir).c_str(), &st) != 0 && !create(newFile(dir))) return 1;
  return newSpeech(newFile(dir), tag, kNewFrames) && orvupdate(newFile(dir)) == 1 ? 0 : 1;
}
int checkCreate(const std::string& dir, const std::string& tag) {
  const Walk w = walk(newFile(dir), tag);
  return status(w, w.hasTag);
}

// Database ids: one save makes several data files, each with an id of its own.
std::string idFile(const std::string& dir, const std::string& tag, int i) {
  return dir + "/" + tag + "-" + std::to_string(i) + ".orv";
}
int saveIds(const std::string& dir, const std::string& tag) {
  useDir(dir);
  writerprobe::markSaveBegins();
  for (int i = 0; i < kIdsPerSave; ++i)
    if (!create(idFile(dir, tag, i))) return 1;
  return 0;
}
// Whole when every file of the tag is there and no two data files in DIR share an id.
int checkIds(const std::string& dir, const std::string& tag) {
  std::set<std::pair<std::string, int>> ids;
  bool unique = true, readable = true;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".orv") != 0) continue;
      const Walk w = walk(dir + "/" + name, "");
      readable = readable && w.readable;
      if (!ids.insert({orvgettext(w.fid.site), w.fid.num}).second) {
        std::printf("%s: id %s %d issued twice\n", name.c_str(), orvgettext(w.fid.site).c_str(), w.fid.num);
        unique = false;
      }
    }
    ::closedir(d);
  }
  bool all = true;
  struct stat st;
  for (int i = 0; i < kIdsPerSave; ++i) all = all && ::stat(idFile(dir, tag, i).c_str(), &st) == 0;
  return !readable || !unique ? 2 : all ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {
    {"append", prepareAppend, saveAppend, checkAppend},
    {"rewrite", prepareRewrite, saveRewrite, checkRewrite},
    {"create", prepareCreate, saveCreate, checkCreate},
    {"ids", prepareCreate, saveIds, checkIds},
};

}  // namespace

int main(int argc, char** argv) {
  return writerprobe::run(argc, argv, kWriters, static_cast<int>(std::size(kWriters)));
}
