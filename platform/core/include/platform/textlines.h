#pragma once
// Text files: the suite writes lines ending in "\n" and reads lines ending in "\n" or "\r\n".

#include <cstddef>
#include <cstdio>
#include <istream>
#include <string>

namespace platform {

// Reads one line without its "\n" or "\r\n"; false at end of input with nothing read.
bool readTextLine(std::istream& in, std::string& line);

// The same for a C stream. Of a line longer than `keep` characters only the first `keep` are kept
// (before the "\r" is dropped); the rest is read and dropped, so that a file of one endless line
// takes no more memory than a short one.
bool readTextLine(std::FILE* in, std::string& line, std::size_t keep = std::string::npos);

}  // namespace platform
