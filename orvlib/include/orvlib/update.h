#pragma once
// New items and file update.
//
// Lifecycle: fill an item header (orvnewheader, then its history), open a channel for the data file
// with orvnewchannel, write the item's frames with orvwriteframes, then call orvupdate on the data
// file: it merges every pending channel of that path (compared as exact text) and always consumes
// them, on success and on failure. A new item replaces an older item of the same type with exactly
// the same history; when nothing is replaced the items are appended, otherwise the file is rewritten
// beside itself and renamed into place, the old file kept with the extension ".bak" (a data file
// reached through a symbolic link: beside the file the link names, which is replaced, the link kept).
// A failed update leaves the data file exactly as it was.

#include "orvlib/format.h"

#include <cstdint>
#include <string>

namespace orv {

constexpr int ORV_MAX_ITEMS = 4000;  // items of a file that orvupdate handles

// Opens a new-item channel (a temporary file beside the data file): descriptor, or -1 when the data
// file does not exist, the header's type is outside 1..30, or no file or descriptor can be had.
int orvnewchannel(const std::string& path, const item_header& item);

// Appends frames to a channel; the result is the frames written (0 for a descriptor that is not a
// channel or a count below 1). Plain data and fixed records take frames as orvallocbuffer shapes
// them; variable records take slots whose pointers name NUL-terminated texts. A text too long for
// its record's length byte (more than 254 - record size characters) is not written: the result is
// then the number of records written before it.
int orvwriteframes(int fd, int count, const void* buffer);

// Merges the pending channels of `path` into it. 1 when updated (or nothing was pending), 0 on
// failure, with a message on standard output unless the configuration keeps it quiet.
int orvupdate(const std::string& path);

// Puts `rewritten` in place of `datafile`, keeping the old file as its ".bak" backup. 1 on
// success; 0 when the backup name equals the data file's (the rewritten file is deleted), or when
// the backup or the rename fails (the data file stays as it was, the rewritten file is deleted).
// A data file reached through a symbolic link is replaced where the link points (the backup goes
// beside it), and the link stays; `rewritten` must lie in that file's folder for the rename.
int orvreplacefile(const std::string& rewritten, const std::string& datafile);

// The file a path finally names, following symbolic links (also a link to a file that does not
// exist yet); the path itself when it is no link. A relative link counts from the link's folder.
std::string orvlinktarget(const std::string& path);

// The backup name of a data file: its extension replaced by ".bak", or ".bak" appended.
std::string orvbackupname(const std::string& datafile);

// Copies a file (target created or truncated, permission bits 0664): 0, or -1 on failure.
int orvcopyfile(const std::string& from, const std::string& to);

// Copies n bytes between OS file descriptors at their current positions in blocks of 16384:
// 1 when all were copied, 0 when a read returns nothing or a write falls short.
int orvcopybytes(int64_t n, int from, int to);

// Closes and deletes every pending channel of the update under way.
void orvdropchannels();

}  // namespace orv
