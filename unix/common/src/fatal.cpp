/*
 * Writes the message straight to stderr in pieces, with no fixed buffer that could cut a long one.
 */
#include "unixcommon/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" void error(const char* format, ...)
{
    std::fprintf(stderr, "%s: ", progname != nullptr ? progname : "");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}
