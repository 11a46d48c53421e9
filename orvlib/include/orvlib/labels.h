#pragma once
// Label dictionaries: sorted fixed-width index files that map a label to history patterns.
//
// A labels file starts with "#vintek <time> <n> <n> <n> <start> <end> <width>"; from byte `start`
// to `end` lie index lines of `width` characters and a newline (column 1..7: data offset, from
// column 8: the key, padded with "#"), sorted by key; each entry's data is a pattern ending in ":".
//
// Lifecycle: orvparseitem calls lab_lookup when a specification names a label; each call opens,
// reads and closes the files it needs, and keeps nothing.

#include <cstdio>
#include <optional>
#include <string>

namespace orv {

// Patterns of `label` from the files named by ORVLABEL (";"-separated) or from
// <base>/data/labels, each followed by ESC; none when no file knows it.
std::optional<std::string> lab_lookup(const std::string& label);

// Patterns of `label` in one labels file (at most 999 characters), or none. Bad and out-of-date
// files are reported on standard error.
std::optional<std::string> lab_match(const std::string& path, const std::string& label);

// Reads the index line at `offset`: its key and data offset. False for a line that does not fit
// the column layout (shorter than 9 characters, no newline within 255).
bool lab_readentry(std::FILE* file, long offset, std::string& key, long& dataoffset);

}  // namespace orv
