#pragma once
// Reading a recording from an ORV data file: the last speech item's samples and the first
// annotation item whose history marks it as an index ("*type=index*").
//
// Only speech that cuevane can replay is taken: 16-bit integer samples, one per frame, with a
// frame duration that gives a sample rate of at least 1 Hz; anything else is "No SPEECH". The index
// is read even when the samples cannot be (a linked item whose source is missing), so the marks
// stay visible. A speech item that claims more frames than the file holds gives the frames that
// are there; an index keeps its records up to the first damaged one. The result goes into `out`
// only on success. A fatal error of the ORV library inside the read (a damaged item chain) abandons
// it, with every descriptor it opened closed, and the file counts as one that cannot be opened.
// Uses the ORV library on the calling thread (the library is single-threaded).

#include <string>

#include "readresult.h"
#include "recording.h"

namespace cuevane {

// History pattern of cuevane's index items, and the history of a new one for `audioPath`.
inline constexpr const char* kIndexPattern = "*type=index*";
std::string indexHistory(const std::string& audioPath);

ReadStatus readOrvFile(const std::string& path, Recording& out);

}  // namespace cuevane
