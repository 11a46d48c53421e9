// The standing fault test of every writer of the suite: for one row of rows.txt it runs the row's
// probe (probes/probemain.h) under strace, which kills the probe at each of its writing calls and
// makes each call fail with ENOSPC or EIO in turn, and runs two saves at once; after every run it
// checks the row's promise: a save reported as done is whole, a failed one said so and left the old
// file as it was (or, for a new file, nothing or a file the next save accepts), and the next save
// works and leaves no temporary files behind.
//
//   writers_fault_test ROWS PROBE_DIR ROW
//
// Status 0 when the promise held everywhere, 1 with the broken cases listed, 77 when the row is off
// or this machine does not let strace trace (no ptrace). The calls are sampled with a fixed seed:
// WRITERS_FAULT_SAMPLES (default 16) runs per kind of fault, 0 for all of them.
#include "runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using writerstest::Outcome;
using writerstest::run;

struct Row {
  std::string name, probe, writer, file, kill, second, state;
  std::vector<std::string> leaves;
};

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

bool findRow(const std::string& rowsPath, const std::string& name, Row& row) {
  std::ifstream in(rowsPath);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string leaves;
    fields >> row.name >> row.probe >> row.writer >> row.file >> row.kill >> row.second >> leaves >> row.state;
    if (row.name != name) continue;
    row.leaves = split(leaves, ',');
    return !row.state.empty();
  }
  return false;
}

// The calls a fault is put into, by kind. A kill goes into every call that changes a file or names
// one; the errors into the calls that can return them.
const std::vector<std::string> kKillCalls = {"openat", "write", "pwrite64", "writev", "pwritev", "ftruncate",
                                             "fsync", "fdatasync", "rename", "renameat", "renameat2", "link",
                                             "linkat", "unlink", "unlinkat", "fchmod", "mkdir", "close"};
const std::vector<std::string> kEnospcCalls = {"openat", "write", "pwrite64", "writev", "pwritev", "ftruncate",
                                               "fsync", "fdatasync", "rename", "renameat", "renameat2", "link",
                                               "linkat", "mkdir", "fallocate"};
const std::vector<std::string> kEioCalls = {"openat", "read", "pread64", "write", "pwrite64", "writev", "pwritev",
                                            "fsync", "fdatasync", "close", "ftruncate", "fstat", "newfstatat"};

struct Fault {
  std::string call;
  int when;            // the call's number in the probe, counted from its start
  std::string action;  // "signal=SIGKILL", "error=ENOSPC", "error=EIO"
};

class RowTest {
 public:
  RowTest(Row row, std::string probeDir, std::string scratch)
      : row_(std::move(row)), probe_(probeDir + "/" + row_.probe), scratch_(std::move(scratch)) {}

  int runAll(int samples) {
    std::vector<Fault> faults;
    if (!plan(samples, faults)) return 1;
    for (const Fault& f : faults) faultRun(f);
    for (int round = 0; round < 4; ++round) secondWriter(round);
    std::printf("%s: %zu faults and 4 rounds of two writers, %d broken promises\n", row_.name.c_str(),
                faults.size(), broken_);
    return broken_ == 0 ? 0 : 1;
  }

 private:
  Row row_;
  std::string probe_, scratch_;
  int broken_ = 0;
  int serial_ = 0;

  void fail(const std::string& what, const Outcome& out) {
    ++broken_;
    std::printf("BROKEN %s: %s\n", row_.name.c_str(), what.c_str());
    if (!out.output.empty()) std::printf("  output: %s\n", out.output.c_str());
  }

  std::string freshDir() {
    const std::string dir = scratch_ + "/run" + std::to_string(serial_++);
    writerstest::removeTree(dir);
    writerstest::makeDir(dir);
    return dir;
  }

  Outcome probe(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    std::vector<std::string> argv = prefix;
    argv.push_back(probe_);
    argv.push_back(row_.writer);
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
  }

  int check(const std::string& dir, const std::string& tag) { return probe({"check", dir, tag}).status; }

  bool prepare(const std::string& dir) {
    const Outcome out = probe({"prepare", dir});
    if (out.status != 0) fail("prepare failed", out);
    return out.status == 0;
  }

  // Counts, in a clean save, the calls of each kind after the probe's mark, and picks the faults.
  bool plan(int samples, std::vector<Fault>& faults) {
    const std::string dir = freshDir();
    if (!prepare(dir)) return false;
    const std::string log = dir + ".trace";
    const Outcome out = probe({"save", dir, "clean"}, {"strace", "-qq", "-o", log, "-e", "trace=all"});
    if (out.status != 0 || check(dir, "clean") != 0) {
      fail("a save without faults does not work", out);
      return false;
    }
    std::map<std::string, int> counts;
    std::map<std::string, std::vector<int>> afterMark;
    bool marked = false;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      const size_t paren = line.find('(');
      if (paren == std::string::npos || line.compare(0, 4, "--- ") == 0 || line.compare(0, 4, "+++ ") == 0) continue;
      const std::string call = line.substr(0, paren);
      const int n = ++counts[call];
      if (line.find("/writer-probe/save-begins") != std::string::npos) marked = true;
      else if (marked) afterMark[call].push_back(n);
    }
    if (!marked) {
      fail("the probe never marks the start of its save", out);
      return false;
    }
    std::mt19937 pick(20261218);
    auto add = [&](const std::vector<std::string>& calls, const std::string& action) {
      std::vector<Fault> all;
      for (const std::string& call : calls)
        for (int n : afterMark[call]) all.push_back({call, n, action});
      std::shuffle(all.begin(), all.end(), pick);
      if (samples > 0 && all.size() > size_t(samples)) all.resize(size_t(samples));
      faults.insert(faults.end(), all.begin(), all.end());
    };
    add(kKillCalls, "signal=SIGKILL");
    add(kEnospcCalls, "error=ENOSPC");
    add(kEioCalls, "error=EIO");
    return true;
  }

  std::string snapshot(const std::string& dir) {
    return row_.file == "-" ? std::string() : writerstest::readFile(dir + "/" + row_.file);
  }

  // The next save, without faults, must work and leave only what the row allows in the folder.
  void nextSave(const std::string& dir, const std::string& what) {
    const Outcome out = probe({"save", dir, "next"});
    if (out.status != 0 || check(dir, "next") != 0) {
      fail(what + ": the next save does not work", out);
      return;
    }
    for (const std::string& name : writerstest::listTree(dir))
      if (!writerstest::matchesAny(name, row_.leaves)) fail(what + ": the next save leaves " + name + " behind", {});
  }

  void faultRun(const Fault& f) {
    const std::string dir = freshDir();
    if (!prepare(dir)) return;
    const std::string old = snapshot(dir);
    const bool existed = writerstest::exists(dir + "/" + row_.file);
    const std::string inject = "--inject=" + f.call + ":" + f.action + ":when=" + std::to_string(f.when);
    const Outcome out = probe({"save", dir, "new"}, {"strace", "-qq", "-o", "/dev/null", inject});
    const std::string what = f.action + " at " + f.call + " #" + std::to_string(f.when);
    const std::string now = snapshot(dir);
    if (out.status == 0) {
      if (check(dir, "new") != 0) fail(what + ": reported done, but the save is not whole", out);
    } else if (out.killed) {
      const bool asOld = row_.file == "-" || (existed && now == old) || (!existed && !writerstest::exists(dir + "/" + row_.file));
      const bool asNew = check(dir, "new") == 0;
      const bool prefix = existed && now.compare(0, old.size(), old) == 0;
      if (row_.kill == "old-or-new" && !asOld && !asNew) fail(what + ": neither the old file nor the new one", out);
      if (row_.kill == "old-prefix" && !prefix && !asNew) fail(what + ": the old file is not whole at the front", out);
    } else {
      if (out.output.empty()) fail(what + ": failed without a message", out);
      if (existed && now != old) fail(what + ": failed, and the old file is not as it was", out);
    }
    nextSave(dir, what);
  }

  void secondWriter(int round) {
    const std::string dir = freshDir();
    if (!prepare(dir)) return;
    const std::string a = "first" + std::to_string(round), b = "second" + std::to_string(round);
    std::vector<Outcome> outs = writerstest::runTogether(
        {{probe_, row_.writer, "save", dir, a}, {probe_, row_.writer, "save", dir, b}});
    const std::string tags[2] = {a, b};
    int whole = 0, done = 0;
    for (int i = 0; i < 2; ++i) {
      if (outs[size_t(i)].status == 0) {
        ++done;
        if (check(dir, tags[i]) == 0) ++whole;
        else if (row_.second == "both") fail("two writers: " + tags[i] + " reported done and is not in the file", outs[size_t(i)]);
      } else if (outs[size_t(i)].output.empty()) {
        fail("two writers: " + tags[i] + " failed without a message", outs[size_t(i)]);
      }
    }
    if (row_.second == "one" && done > 0 && whole == 0) fail("two writers: neither save is whole", outs[0]);
    nextSave(dir, "two writers");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ROWS PROBE_DIR ROW\n", argv[0]);
    return 2;
  }
  Row row;
  if (!findRow(argv[1], argv[3], row)) {
    std::fprintf(stderr, "%s: no row %s\n", argv[1], argv[3]);
    return 2;
  }
  if (row.state != "on") {
    std::printf("SKIP: the row %s is off\n", row.name.c_str());
    return 77;
  }
  if (!writerstest::traceable()) {
    std::printf("SKIP: strace cannot trace here (ptrace is not permitted); the writers are not fault-tested\n");
    return 77;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // probes of window code never need a screen
  const char* env = std::getenv("WRITERS_FAULT_SAMPLES");
  const int samples = env ? std::atoi(env) : 16;
  const std::string scratch = writerstest::scratchDir(row.name);
  RowTest test(row, argv[2], scratch);
  const int status = test.runAll(samples);
  if (status == 0) writerstest::removeTree(scratch);
  else std::printf("the folders of the broken cases are kept under %s\n", scratch.c_str());
  return status;
}
