#pragma once
// printf-style formatting into a std::string (the captions and messages of the program).

#include <cstdio>
#include <string>

namespace tarvix {

template <class... Args>
std::string Format(const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace tarvix
