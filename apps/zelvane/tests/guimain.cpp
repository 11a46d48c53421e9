// zelvane's window tests run under the suite's program-test main (offscreen, the file sound device
// on the manual clock, a private folder).
#include "testsupport/programtests.h"

int main(int argc, char** argv) { return testsupport::runProgramTests(argc, argv, "zelvane"); }
