// The command line of the writer probes (probemain.h).
#include "probemain.h"

#include <cstdio>
#include <cstring>

namespace writerprobe {

// Looks up the writer named by the first argument and passes DIR and TAG to its function for the
// action, returning that function's status unchanged. An unknown writer or action, or a missing or
// empty tag for save or check, ends in the usage text and 64, outside the statuses 0 to 2.
int run(int argc, char** argv, const Writer* writers, int count) {
  if (argc >= 4) {
    const std::string action = argv[2], dir = argv[3], tag = argc >= 5 ? argv[4] : "";
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(writers[i].name, argv[1]) != 0) continue;
      if (action == "prepare") return writers[i].prepare(dir);
      if (action == "save" && !tag.empty()) return writers[i].save(dir, tag);
      if (action == "check" && !tag.empty()) return writers[i].check(dir, tag);
    }
  }
  std::fprintf(stderr, "usage: %s WRITER prepare DIR | save DIR TAG | check DIR TAG; writers:", argv[0]);
  for (int i = 0; i < count; ++i) std::fprintf(stderr, " %s", writers[i].name);
  std::fprintf(stderr, "\n");
  return 64;
}

}  // namespace writerprobe
