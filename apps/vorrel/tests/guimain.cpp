// vorrel's window tests run under the suite's program-test main (offscreen, the numeric locale
// fixed, a private profile folder that is the ORV base folder too), with no sound device.
#include "testsupport/programtests.h"

int main(int argc, char** argv) {
    testsupport::ProgramTestOptions options;
    options.sound = "none";
    options.orvBaseInside = true;
    return testsupport::runProgramTests(argc, argv, "vorrel", options);
}
