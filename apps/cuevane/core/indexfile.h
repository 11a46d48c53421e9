#pragma once
// Index files: the marks of a recording saved as an annotation item of an ORV data file, or as a
// text file of "time<TAB>label" lines, and text indexes read back.
//
// Saving never loses the old index: a text index is written to a temporary file beside the target
// (the file a symbolic link names), synced and renamed over it only when complete (common/savefile:
// the old index's permission bits, and its owner and group where the system allows, are kept; a
// temporary file left by a killed save is removed by the next save of that index). A writable index
// with other names (hard links), or in a folder that takes no new file, is rewritten in place,
// padded so that a kill between the write and the cut leaves the new marks alone. Text lines end in
// CR LF (either line end is read). An ORV index is merged by the ORV library, which leaves the file
// as it was when the update fails; a data file made for a save that fails is removed again unless
// another program saved into it meanwhile. ORV calls run on the calling thread.

#include <string>
#include <vector>

#include "marklist.h"

namespace cuevane {

// Index item parameters: frame duration 0.1 ms; a label holds at most 246 characters.
inline constexpr double kIndexFrameDuration = 0.0001;
inline constexpr std::size_t kIndexLabelLimit = 246;

// True when the index goes into an ORV file (the path ends in ".orv", exact case).
bool isOrvIndexPath(const std::string& path);

// "<path without the extension of its file name>.txt".
std::string textIndexPathFor(const std::string& audioPath);

enum class SaveStatus {
  Saved,
  CannotOpenOrv,   // "Could not open ORV file '%s'"
  CannotOpenFile,  // "Could not open file '%s'"
  WriteFailed,     // "Could not save index '%s'"
};
std::string saveMessage(SaveStatus status, const std::string& path);

// One record of an index item: (position, size) in 0.1 ms units, from the row times.
struct IndexRecord {
  std::int32_t position = 0;
  std::int32_t size = 0;
  std::string label;
};
std::vector<IndexRecord> indexRecords(const MarkList& rows);

SaveStatus saveOrvIndex(const std::string& orvPath, const std::string& audioPath, const MarkList& rows);
SaveStatus saveTextIndex(const std::string& path, const MarkList& rows);

// Reads a text index into `rows` (replacing them); false when the file cannot be opened (the rows
// are then unchanged). Lines that do not start with a number and a word are skipped.
bool loadTextIndex(const std::string& path, MarkList& rows);

}  // namespace cuevane
