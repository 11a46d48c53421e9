// cuevane's window tests run under the suite's program-test main (offscreen, the file sound device
// on the manual clock, the numeric locale fixed, a private profile folder), which is the ORV base
// folder too, with cuevane's ORV configuration in force.
#include "orvlib/config.h"
#include "testsupport/programtests.h"

int main(int argc, char** argv) {
  testsupport::ProgramTestOptions options;
  options.orvBaseInside = true;
  options.afterStart = [] { orv::orvsetconfig(orv::orvconfig::cuevane()); };
  return testsupport::runProgramTests(argc, argv, "cuevane", options);
}
