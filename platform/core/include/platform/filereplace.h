#pragma once
// Writing a whole file old-or-new, for callers that have the bytes at hand (a printed page, a
// snapshot, a font): savefile::replaceFileWith (savefile/replace.h) under a plain error text. A
// failure (a full disk, a file-size limit, a folder that takes no new file) leaves the target as
// it was; two writers of the same path at once each finish whole, the later rename winning.

#include <string>
#include <string_view>

namespace platform {

// Replaces (or creates) the plain file `path` with `bytes`; a symbolic link stays a link and the
// file it names is replaced. A target that exists and is not a plain file (a FIFO, a folder, a
// device) is refused without being opened. On failure returns false with a reason in *error when
// given ("not a plain file", or the system's text for the step that failed). An existing target's
// permission bits are kept; a new file gets 0666 less the umask.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// For tests: the steps of replaceFile (savefile's counted calls "create", "write", "fsync",
// "rename", "close"). The close comes after the rename: its failure no longer changes the saved file.
enum class FileReplaceStep { Create, Write, Sync, Close, Rename };

// For tests: called before each step; a non-zero result makes the step fail with that errno value
// (a write that fails after some bytes is a Write step failing on a later call). The hook may also
// act, for example write the same path itself. Null (the default) injects nothing. Not
// thread-safe. A thin form of savefile::faults::watch (savefile/syscalls.h).
using FileReplaceFaultHook = int (*)(FileReplaceStep step, void* context);
void setFileReplaceFaultHook(FileReplaceFaultHook hook, void* context);

}  // namespace platform
