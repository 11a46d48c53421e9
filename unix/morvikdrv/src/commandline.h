#pragma once
// The command line of a compiled rule program.
//
// Lifecycle: main() (main.cpp) calls morvikmain() once; it sets the shared globals from the
// options, removes an old parameter file with -s, runs the rule program's SYNTH and outputs
// the last synthesis. The result is the exit status; usage errors end the program through error().

namespace morvik {

int morvikmain(int argc, char** argv);

}  // namespace morvik
