// lamello's window tests run under the suite's program-test main (offscreen, a private folder),
// with every print written to print.pdf in that folder (unless SUITE_PRINT_PDF names another
// file, to keep the page).
#include "testsupport/programtests.h"

int main(int argc, char** argv) {
  testsupport::ProgramTestOptions options;
  options.printToPdf = true;
  return testsupport::runProgramTests(argc, argv, "lamello", options);
}
