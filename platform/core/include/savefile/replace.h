#pragma once
// Saving a whole file so that it holds the old content or the new, never a part of either.
//
// The new content goes into a temporary file beside the target, which is synced and then renamed
// over it: a full disk, a failed write or sync, or a kill at any moment leaves the old file as it
// was (or, for a new name, no file). A symbolic link stays a link: the file it finally names is the
// one replaced. The new file keeps the old one's permission bits (a new name gets what the
// file-mode mask gives) and, where the system allows, its owner and group.
//
// Temporary files are named "<name>.saving-XXXXXX" (the name shortened so that the whole fits a
// folder's longest name) and are locked while their writer lives. A save first removes what a
// killed save of the same target left: a file of that naming that no live writer holds.
//
// Plain POSIX calls on the calling thread; no window, no sound.

#include <cstddef>
#include <functional>
#include <string>

namespace savefile {

enum class Status {
  Saved,
  CannotCreate,  // no temporary file could be made beside the target, or the target is no plain file
  WriteFailed,   // a write, the sync, the close or the rename failed: the old file stands
};

struct Outcome {
  Status status = Status::Saved;
  int error = 0;  // the errno of the call that failed (0 when saved)
  bool saved() const { return status == Status::Saved; }
};

// Writes a new file for `path` through `write`, which gets the new file's descriptor and returns
// false when a write failed (with errno set, as writeAll leaves it). An existing target that is no
// plain file (a folder, a FIFO, a device) is not replaced: CannotCreate.
Outcome replaceFile(const std::string& path, const std::function<bool(int fd)>& write);

// The same with the whole content at hand.
Outcome replaceFileWith(const std::string& path, const std::string& content);

// Writes all of `size` bytes at the descriptor's position; false (errno set) on a failure or a
// write that makes no progress.
bool writeAll(int fd, const void* data, std::size_t size);

// The file a chain of symbolic links at `path` finally names (the path itself when it is no link).
std::string finalTarget(const std::string& path);

// The mkostemps template of a temporary file for `target` ("XXXXXX" stands for the six random
// characters).
std::string temporaryTemplate(const std::string& target);

// Removes the temporary files a killed save of `target` left (of the naming above, not held by a
// live writer, owned by this user); the number removed.
int removeStaleTemporaries(const std::string& target);

// A text for an error number, for messages ("No space left on device").
std::string reason(int error);

}  // namespace savefile
