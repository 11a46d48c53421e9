#pragma once
// vorrel's command line: [-i spec]... [-I] [-D] [file]. The last argument is always the file to
// open (a flag there loses its '-': "-I" alone opens a file named "I"). "-I" elsewhere shows the
// version banner and ends the program; "-D" clears the pending option; "-i" takes item
// specifications (in the same argument or the following ones) that choose the SP, LX and TX items
// of ORV files. Only '-' starts a flag: '/' begins a path.
#include "loading.h"

#include <string>
#include <vector>

namespace vorrel {

struct CommandLine {
    enum class Action { Run, Banner, Fail };
    Action action = Action::Run;
    std::string file;      // empty: start with a new document
    ItemSpecs specs;
    std::string error;     // the fatal message for Fail
};

// args excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// "Vorrel: Fx Histograms V1.0"
std::string bannerText();

}  // namespace vorrel
