#pragma once
// Where the help and tutorial pages of the program are: beside the executable, named after it.
// A pure function of the program path; the application fills its two paths at start-up.

#include <string>

namespace tarvix {

struct HelpPaths {
    std::string help;      // "<dir>/tarvix.htm"
    std::string tutorial;  // "<dir>/tarvixtut.htm"
};

// The help page replaces the extension of the program's file name (from its last "."; the
// directories do not count) by ".htm", or adds ".htm" when the name has none. The tutorial page
// is the help page cut at its last "." followed by "tut.htm".
HelpPaths HelpPathsFor(const std::string& programPath);

}  // namespace tarvix
