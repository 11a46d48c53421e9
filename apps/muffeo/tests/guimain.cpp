// muffeo's window tests run under the suite's program-test main: the offscreen display, the file
// sound device on the manual clock and a private profile folder, set before anything reads them.
#include "testsupport/programtests.h"

int main(int argc, char** argv) { return testsupport::runProgramTests(argc, argv, "muffeo"); }
