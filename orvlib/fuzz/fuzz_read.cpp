// Opening, walking, finding and reading an arbitrary file as an ORV data file.
#include "fuzzwork.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  try {
    main_header hdr;
    int fd = orvopenfile(path, "r", &hdr);
    if (fd >= 0) {
      item_header item;
      int steps = 0;
      while (steps++ < 64 && orvnextitem(fd, &item)) {
        orvfuzz::readCurrentItem(fd);
        // Each history as a pattern against itself, and a fixed pattern with captures against it.
        const std::string history = orvgettext(item.history);
        std::string a, b;
        orvmatchhistory(history.substr(0, 40), history);  // short: a long pattern of stars only burns time
        orvmatchhistory("*(%0,%1)*", history.substr(0, 100), {&a, &b});  // cubic at worst: kept short
        orvhistoryhasitem("1.01", history);
      }
      const char* specs[] = {"SP", "sp.", "SP.2", "AN=cuevane", "AN^*type=index*^", "*", "TX", "5.01", "DI"};
      for (const char* spec : specs) {
        int type;
        std::string match;
        if (orvparseitem(spec, type, match) == 0 && orvfinditem(fd, type, match, &item)) orvfuzz::readCurrentItem(fd);
      }
      orvclosefile(fd);
    }
  } catch (const orvfuzz::FatalUnwind&) {
  }
  orvfuzz::cleanup();
  return 0;
}
