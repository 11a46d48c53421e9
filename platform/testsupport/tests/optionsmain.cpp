// The program-test main with every option changed from its default; optionsmain_test.cpp checks
// what the tests then see.
#include "testsupport/programtests.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    unsetenv("SUITE_PRINT_PDF");
    testsupport::ProgramTestOptions options;
    options.printToPdf = true;
    options.orvBaseInside = true;
    options.sound = "none";
    options.afterStart = [] {
        // Proof for the tests that this ran with the application in place.
        setenv("TS_AFTER_START", QCoreApplication::instance() ? "with-application" : "without", 1);
    };
    return testsupport::runProgramTests(argc, argv, "test-options", options);
}
