#pragma once
// What the plotting library takes from the ORV library: the suite's base directory and the
// fatal-error routine. Kept behind these two calls so the library builds before and after the
// ORV library is present.

#include <string>

std::string vekbasedir();
[[noreturn]] void vekfatal(const char* message);
