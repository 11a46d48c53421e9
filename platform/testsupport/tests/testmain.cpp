// The test support's own tests run under its program-test main, as a program's tests do.
#include "testsupport/programtests.h"

int main(int argc, char** argv)
{
    return testsupport::runProgramTests(argc, argv, "test-support");
}
