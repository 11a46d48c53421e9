#include "helppaths.h"

namespace tarvix {

namespace {

// The path without the extension of its last component.
std::string WithoutExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return path;
    return path.substr(0, dot);
}

}  // namespace

HelpPaths HelpPathsFor(const std::string& programPath)
{
    HelpPaths paths;
    paths.help = WithoutExtension(programPath) + ".htm";
    paths.tutorial = WithoutExtension(paths.help) + "tut.htm";
    return paths;
}

}  // namespace tarvix
