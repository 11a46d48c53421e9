#pragma once
// Running probe programs with a bound on every wait, and the file helpers of the writers' fault test.
#include <string>
#include <vector>

namespace writerstest {

struct Outcome {
  int status = -1;      // exit status; -1 when it did not exit by itself
  bool killed = false;  // ended by a signal
  std::string output;   // standard output and standard error together
};

// Runs a command (argv[0] looked up on PATH) and waits at most 60 s for it; a command still running
// then is killed and counted as a failure with a message saying so.
Outcome run(const std::vector<std::string>& argv);
// Starts all commands, then waits for all of them (same bound).
std::vector<Outcome> runTogether(const std::vector<std::vector<std::string>>& commands);

// True when strace can trace a program here.
bool traceable();

std::string readFile(const std::string& path);  // empty when missing
bool exists(const std::string& path);
void makeDir(const std::string& path);
void removeTree(const std::string& path);
// Every file and folder below `dir`, as paths relative to it.
std::vector<std::string> listTree(const std::string& dir);
// True when `name` matches one of the shell patterns ("*" does not cross "/").
bool matchesAny(const std::string& name, const std::vector<std::string>& patterns);
// A new scratch folder for one row.
std::string scratchDir(const std::string& row);

}  // namespace writerstest
