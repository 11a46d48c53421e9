// tarvix's window tests: the suite's test main (offscreen display, the file sound device on the
// manual clock, a private profile folder).
#include "testsupport/programtests.h"

int main(int argc, char** argv) { return testsupport::runProgramTests(argc, argv, "tarvix"); }
