#pragma once
// The command line every writer probe takes, so that one fault test drives them all:
//
//   PROBE WRITER prepare DIR      makes the state before a save in DIR (the old file, or nothing)
//   PROBE WRITER save DIR TAG     saves once, with contents that TAG tells apart; status 0 when the
//                                 writer reported success, else 1 with its message on stdout/stderr
//   PROBE WRITER check DIR TAG    0: the save of TAG is in DIR whole and reads back; 1: DIR reads
//                                 back without it; 2: DIR holds something the writer cannot read
//
// A probe calls markSaveBegins() right before the save itself, so that the fault test injects its
// faults into the save and not into the start of the program.
#include <string>
#include <unistd.h>

namespace writerprobe {

// A system call the fault test finds in its trace: everything after it belongs to the save.
inline void markSaveBegins() { (void)::access("/writer-probe/save-begins", F_OK); }

// What a probe does for one writer; each returns the status above.
struct Writer {
  const char* name;
  int (*prepare)(const std::string& dir);
  int (*save)(const std::string& dir, const std::string& tag);
  int (*check)(const std::string& dir, const std::string& tag);
};

// Runs the command line against a table of writers.
int run(int argc, char** argv, const Writer* writers, int count);

}  // namespace writerprobe
