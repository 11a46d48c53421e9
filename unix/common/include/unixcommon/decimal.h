#pragma once
// Whole decimal numbers given on a command line, checked in full.
//
// Lifecycle: the tools' option parsers call parsedecimal() for each numeric option value and
// treat a false result as a usage error.

namespace unixcommon {

// True when all of `text` is one decimal number (an optional sign, then digits) in [low, high];
// the number is then stored in `value`, which is left alone otherwise.
bool parsedecimal(const char* text, long low, long high, long& value);

}  // namespace unixcommon
