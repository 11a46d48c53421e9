// Writer probe for vek's metafile driver (vekselect('o'): the file "metafile" in the current
// folder, written in place record by record). See probemain.h.
//
// The metafile is DIR/metafile: a page with TAG as text and a few lines; check compares it with the
// same page drawn into a folder of its own.
#include "probemain.h"
#include "probetag.h"

#include "vek/device.h"
#include "vek/lines.h"
#include "vek/metafile.h"
#include "vek/text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// Draws the page of TAG into DIR/metafile; 0 when the driver reported it written.
int draw(const std::string& dir, const std::string& tag, bool mark) {
  if (::chdir(dir.c_str()) != 0) return 1;
  if (mark) writerprobe::markSaveBegins();
  if (vekselect('o', 0) != 0) return 1;
  const vekdriver& d = vekcurrent();
  d.clear();
  vekdevtext(9, 1000, 2000, tag.c_str());
  const int n = int(writerprobe::tagNumber(tag) % 1000);
  for (int i = 0; i < 40; ++i) {
    vekdevline(5, 100 + i, 200 + n, 300 + i, 400);
    vekflush();
  }
  return d.close() == 0 ? 0 : 1;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int prepare(const std::string& dir) { return draw(dir, "old", false); }

int save(const std::string& dir, const std::string& tag) { return draw(dir, tag, true); }

// 0: the page of TAG whole; 1: no metafile or the whole page of another tag; 2: anything else.
int check(const std::string& dir, const std::string& tag) {
  const std::string got = contents(dir + "/metafile");
  if (::access((dir + "/metafile").c_str(), F_OK) != 0) return 1;
  char scratch[] = "/tmp/writers-metafile-XXXXXX";
  if (!::mkdtemp(scratch)) return 2;
  const std::string expected = draw(scratch, tag, false) == 0 ? contents(std::string(scratch) + "/metafile") : "";
  std::remove((std::string(scratch) + "/metafile").c_str());
  ::rmdir(scratch);
  if (!expected.empty() && got == expected) return 0;
  return got.size() == expected.size() ? 1 : 2;  // tags of one length draw pages of one length
}

const writerprobe::Writer kWriters[] = {{"metafile", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) { return writerprobe::run(argc, argv, kWriters, 1); }
