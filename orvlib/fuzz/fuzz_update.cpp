// Updating a copy of an arbitrary file with new items, both appended and replacing.
#include "fuzzwork.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace orv;

namespace {

// The history of the file's first item, so that some inputs make a new item replace it.
std::string firstHistory(const std::string& path, int& type) {
  std::string history = "fuzz(new)";
  type = 1;
  int fd = orvopenfile(path, "r", nullptr);
  item_header item;
  if (fd >= 0 && orvnextitem(fd, &item) && item.datatype >= 1 && item.datatype <= ORV_NUM_TYPES) {
    history = orvgettext(item.history).substr(0, 255);
    type = item.datatype;
  }
  orvclosefile(fd);
  return history;
}

struct Added {
  int type;
  std::string history;  // as the channel's header holds it
};

// Opens a channel with three frames of a new item; the item joins `added` when the channel opened.
void addChannel(const std::string& path, int type, const std::string& history, std::vector<Added>& added) {
  item_header h;
  const int s = orvrecordsize(type);
  if (s == 0)
    orvnewheader(h, type, 0, 2, 1, 0.0001, 0, 0, 0, 0);
  else if (type == 5 || type == 8)
    orvnewheader(h, type, -1, 1, -1, 0.0001, 0, 0, 0, 0);
  else
    orvnewheader(h, type, 1, 4, (s + 8) / 4, 0.01, 0, 0, 0, 0);
  orvsettext(h.history, history);
  int ch = orvnewchannel(path, h);
  if (ch < 0) return;
  added.push_back({type, orvgettext(h.history)});
  std::unique_ptr<void, decltype(&std::free)> buffer(orvallocbuffer(h, 3), &std::free);
  if (!buffer) return;
  if (type == 5 || type == 8)
    for (int i = 0; i < 3; ++i) std::snprintf(static_cast<char*>(orvrecorddata(buffer.get(), type, i)), 16, "mark%d", i);
  orvwriteframes(ch, 3, buffer.get());
}

// Walks the whole updated file: it must end exactly where its last item ends, and every new item
// must be there (an item of its type and history) and readable.
void checkUpdated(const std::string& path, const std::vector<Added>& added) {
  int fd = orvopenfile(path, "r", nullptr);
  if (fd < 0) std::abort();
  std::vector<bool> found(added.size(), false);
  item_header item;
  int64_t end = ORV_HEADER_SIZE;
  for (int steps = 0; orvnextitem(fd, &item); ++steps) {
    end = orvrecord(fd)->datastart + item.length;
    if (steps < 64) orvfuzz::readCurrentItem(fd);
    const std::string history = orvgettext(item.history);
    for (size_t i = 0; i < added.size(); ++i)
      if (!found[i] && item.datatype == added[i].type && history == added[i].history) {
        found[i] = true;
        break;
      }
  }
  struct stat st;
  if (::fstat(orvrecord(fd)->osfd, &st) != 0 || st.st_size != end) std::abort();
  orvclosefile(fd);
  for (bool f : found)
    if (!f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  try {
    int type = 1;
    const std::string history = firstHistory(path, type);
    std::vector<Added> added;
    addChannel(path, type, history, added);
    addChannel(path, 5, "cuevane(file=f.wav,type=index)", added);
    if (orvupdate(path) == 1) checkUpdated(path, added);
  } catch (const orvfuzz::FatalUnwind&) {
  }
  orvfuzz::cleanup();
  return 0;
}
