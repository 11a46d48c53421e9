/*
 * Lets strtol do the parsing and refuses what strtol would tolerate, such as leading space or
 * trailing text.
 */
#include "unixcommon/decimal.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace unixcommon {

bool parsedecimal(const char* text, long low, long high, long& value)
{
    if (text == nullptr || std::isspace(static_cast<unsigned char>(*text))) {
        return false;
    }
    // strtol sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace unixcommon
