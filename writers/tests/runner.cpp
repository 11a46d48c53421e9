// Running probe programs and the file helpers of the writers' fault test.
#include "runner.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace writerstest {

namespace {

constexpr std::chrono::seconds kLongest{60};

// A pid of -1 means no process was started; finish() then reports that instead of waiting.
struct Started {
  pid_t pid = -1;
  std::string outputPath;
};

// Output goes to a temporary file, not a pipe, so a command that prints a lot cannot block on a
// full pipe while finish() only polls for its end. If the exec fails, the child leaves with 127,
// so a program that is not found looks like an ordinary failed status.
Started start(const std::vector<std::string>& argv) {
  Started s;
  char path[] = "/tmp/writers-output-XXXXXX";
  const int out = ::mkstemp(path);
  if (out < 0) return s;
  s.outputPath = path;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  s.pid = ::fork();
  if (s.pid == 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out);
  return s;
}

Outcome finish(const Started& s, std::chrono::steady_clock::time_point deadline) {
  Outcome o;
  if (s.pid < 0) {
    o.output = "could not start the command";
    return o;
  }
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(s.pid, &status, WNOHANG);
    if (done == s.pid) break;
    if (done < 0 && errno != EINTR) break;
    // The deadline is tested only after waitpid, so a command that has already ended keeps its
    // real status even when its turn comes late.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(s.pid, SIGKILL);
      ::waitpid(s.pid, &status, 0);
      o.output = "still running after 60 s: killed. ";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Output is still empty here unless the time ran out. After a timeout, status stays -1 and
  // killed stays false, so the fault test does not take our own SIGKILL for an injected one.
  if (o.output.empty()) {
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    o.killed = WIFSIGNALED(status);
  }
  o.output += readFile(s.outputPath);
  ::unlink(s.outputPath.c_str());
  return o;
}

}  // namespace

Outcome run(const std::vector<std::string>& argv) {
  return finish(start(argv), std::chrono::steady_clock::now() + kLongest);
}

std::vector<Outcome> runTogether(const std::vector<std::vector<std::string>>& commands) {
  std::vector<Started> started;
  for (const auto& c : commands) started.push_back(start(c));
  // One deadline serves all commands, so the waits together stay within about 60 s rather than 60
  // s each.
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  std::vector<Outcome> outcomes;
  for (const Started& s : started) outcomes.push_back(finish(s, deadline));
  return outcomes;
}

bool traceable() { return run({"strace", "-qq", "-o", "/dev/null", "true"}).status == 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void makeDir(const std::string& path) { ::mkdir(path.c_str(), 0777); }

// A symbolic link to a folder is unlinked itself and its target left alone. The names are gathered
// before anything is deleted, so the folder does not change while it is being read.
void removeTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      ::closedir(d);
      for (const std::string& n : names) removeTree(path + "/" + n);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

std::vector<std::string> listTree(const std::string& dir) {
  std::vector<std::string> found;
  // Paths still to be read, relative to dir; the empty one is dir itself, which is not listed.
  std::vector<std::string> todo = {""};
  while (!todo.empty()) {
    const std::string rel = todo.back();
    todo.pop_back();
    DIR* d = ::opendir((dir + (rel.empty() ? "" : "/" + rel)).c_str());
    if (!d) continue;
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = rel.empty() ? name : rel + "/" + name;
      found.push_back(path);
      struct stat st;
      if (::lstat((dir + "/" + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) todo.push_back(path);
    }
    ::closedir(d);
  }
  return found;
}

// FNM_PERIOD makes a leading dot match only a literal dot: "*" accepts "out.wav" but not
// ".out.wav.tmp", so hidden leftovers need a pattern of their own.
bool matchesAny(const std::string& name, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (::fnmatch(p.c_str(), name.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0) return true;
  return false;
}

std::string scratchDir(const std::string& row) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/writers-" + row + "-XXXXXX";
  // mkdtemp fills in the X's inside path itself.
  if (!::mkdtemp(path.data())) return "/tmp/writers-" + row;
  return path;
}

}  // namespace writerstest
