// Writer probe for morvikdrv's parameter tables (a rule program run with -s FILE: the old file is
// removed, then each synthesis is appended as a table). See probemain.h.
//
// The rule below makes one synthesis of 200 ms whose F0 track holds a value TAG picks, written to
// DIR/table.txt; check reads the table back line by line.
#include "probemain.h"
#include "probetag.h"

#include "commandline.h"
#include "morvik/morvik.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kLengthMs = 200;

int f0For(const std::string& tag) { return 1 + int(writerprobe::tagNumber(tag) % 30000); }

int run(const std::string& dir, const std::string& tag, bool mark) {
  std::string path = dir + "/table.txt", value = std::to_string(f0For(tag));
  char program[] = "morvik_probe", save[] = "-s", letterA[] = "-A";
  char* argv[] = {program, save, letterA, value.data(), path.data(), nullptr};
  if (mark) writerprobe::markSaveBegins();
  return morvik::morvikmain(5, argv);  // a failed write ends the program with its message
}

int prepare(const std::string& dir) { return run(dir, "old", false); }

int save(const std::string& dir, const std::string& tag) { return run(dir, tag, true); }

// 0: one whole table whose F0 is TAG's; 1: no table, or a whole one of another tag; 2: anything else.
int check(const std::string& dir, const std::string& tag) {
  std::ifstream in(dir + "/table.txt");
  if (!in) return 1;
  std::string line;
  if (!std::getline(in, line) || line != "* Synthesis 0") return 2;
  int rows = 0, f0 = -1;
  bool sameF0 = true;
  while (std::getline(in, line)) {
    if (line.rfind("* Time", 0) == 0) continue;
    std::istringstream fields(line);
    int time = -1, value = -1, count = 0;
    char colon = 0;
    if (!(fields >> time >> colon) || colon != ':' || time != rows * 5) return 2;
    for (int v; fields >> v; ++count)
      if (count == 0) value = v;
    if (count != MORVIK_NPARAM) return 2;
    if (f0 < 0) f0 = value;
    sameF0 = sameF0 && value == f0;
    ++rows;
  }
  if (rows != kLengthMs / 5 + 1 || !sameF0) return 2;
  return f0 == f0For(tag) ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {{"table", prepare, save, check}};

}  // namespace

// The rule program: F0 holds the value of -A for the whole synthesis.
extern "C" void SYNTH(char** letters) {
  _setval(0, letters[0] ? std::atoi(letters[0]) : 0, MORVIK_HOLD, 0);
  _maxlength(kLengthMs);
}

int main(int argc, char** argv) { return writerprobe::run(argc, argv, kWriters, 1); }
