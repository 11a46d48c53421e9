#pragma once
// Text files: the suite writes lines ending in "\n" and reads lines ending in "\n" or "\r\n".

#include <cstdio>
#include <istream>
#include <string>

namespace platform {

// Reads one line without its "\n" or "\r\n"; false at end of input with nothing read.
bool readTextLine(std::istream& in, std::string& line);

// The same for a C stream.
bool readTextLine(std::FILE* in, std::string& line);

}  // namespace platform
