// Updating a copy of an arbitrary file with new items, both appended and replacing.
#include "fuzzwork.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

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

void addChannel(const std::string& path, int type, const std::string& history) {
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
  std::unique_ptr<void, decltype(&std::free)> buffer(orvallocbuffer(h, 3), &std::free);
  if (!buffer) return;
  if (type == 5 || type == 8)
    for (int i = 0; i < 3; ++i) std::snprintf(static_cast<char*>(orvrecorddata(buffer.get(), type, i)), 16, "mark%d", i);
  orvwriteframes(ch, 3, buffer.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  try {
    int type = 1;
    const std::string history = firstHistory(path, type);
    addChannel(path, type, history);
    addChannel(path, 5, "cuevane(file=f.wav,type=index)");
    if (orvupdate(path) == 1) {
      // An updated file must still open and walk.
      int fd = orvopenfile(path, "r", nullptr);
      item_header item;
      for (int steps = 0; fd >= 0 && steps < 64 && orvnextitem(fd, &item); ++steps) orvfuzz::readCurrentItem(fd);
      orvclosefile(fd);
    }
  } catch (const orvfuzz::FatalUnwind&) {
  }
  orvfuzz::cleanup();
  return 0;
}
