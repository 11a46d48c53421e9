#pragma once
// The main of a program's window tests, and the private folder every test of the run shares.
//
// Lifecycle: the test executable's main() returns runProgramTests(argc, argv, "<program>"). Before
// anything reads them it sets: QT_QPA_PLATFORM=offscreen (unless a platform is named), the file
// sound device on the manual clock (SUITE_SOUND=file, SUITE_SOUND_CLOCK=manual), no snapshot, no
// sound output file and no print file (SUITE_SNAPSHOT, SUITE_SOUND_OUT, SUITE_PRINT_PDF unset), and
// a fresh folder /tmp/<program>-tests-XXXXXX as XDG_CONFIG_HOME (a private profile), TMPDIR,
// SUITE_TEST_DIR and <PROGRAM>_TEST_DIR. Then it builds the one QApplication, fixes the numeric
// locale to "C" as a program's run() does, calls the options' afterStart, runs every test and
// removes the folder (kept when SUITE_TEST_KEEP is set, to look at). Returns the tests' status,
// 2 when the folder cannot be made.

#include <functional>
#include <string>

namespace testsupport {

struct ProgramTestOptions {
    // Every print goes to <folder>/print.pdf (SUITE_PRINT_PDF; a value already set is kept).
    bool printToPdf = false;
    // The folder is the ORV base directory too (ORVBASE).
    bool orvBaseInside = false;
    // The sound device (SUITE_SOUND): "file" or "none".
    std::string sound = "file";
    // The program's own set-up once the QApplication exists (its configuration, say).
    std::function<void()> afterStart;
};

int runProgramTests(int argc, char** argv, const std::string& program, ProgramTestOptions options = {});

// The run's private folder (SUITE_TEST_DIR; TMPDIR or /tmp outside runProgramTests).
std::string testDir();
// A file name inside it.
std::string testPath(const std::string& name);

}  // namespace testsupport
