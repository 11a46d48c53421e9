#pragma once
// Helpers shared by the library's sources; not part of the public interface.

#include "orvlib/files.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace orv::detail {

// The system calls through which the library moves file contents and puts files in place. Tests
// replace them to make a chosen call fail; nothing else changes them.
struct syscalls {
  ssize_t (*pread)(int fd, void* buffer, size_t bytes, off_t position);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t bytes, off_t position);
  ssize_t (*read)(int fd, void* buffer, size_t bytes);
  ssize_t (*write)(int fd, const void* buffer, size_t bytes);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  ssize_t (*writev)(int fd, const struct iovec* parts, int count);
};
syscalls& sys();
// The calls of the system itself.
syscalls realsyscalls();

// Puts a record in the lowest free slot from 3 up to the configured limit; -1 when none is free.
int allotslot(std::unique_ptr<orvdata> record);
// Removes and returns the record of a slot (null when empty).
std::unique_ptr<orvdata> releaseslot(int fd);
// Number of slots in use by the configured limit.
int slotlimit();

// pread/pwrite that retry until done; results are the bytes moved (short only at end or on error).
// `failed`, when given, tells a short read that met an error from one that met the end.
int64_t readat(int osfd, void* buffer, size_t bytes, int64_t position, bool* failed = nullptr);
int64_t writeat(int osfd, const void* buffer, size_t bytes, int64_t position);
bool writeall(int osfd, const void* buffer, size_t bytes);

// Reads and decodes the item header at `position`; false when fewer than 512 bytes are there.
bool readitemheader(int osfd, int64_t position, item_header& item, unsigned char* raw = nullptr);

// Resets the current-item state of a read record and closes its linked source.
void resetitemstate(orvdata& rec);

// An exclusive advisory lock on a data file for the time of an update, so that two updates of one
// file (in this process or another) never overlap; released when it goes.
class filelock {
 public:
  filelock() = default;
  filelock(const filelock&) = delete;
  filelock& operator=(const filelock&) = delete;
  ~filelock();
  // Waits up to `seconds` for the lock on the file `path` names and notes the file's size and
  // time. False when the file cannot be opened, or (`busy` set) when the lock is not had in time.
  bool acquire(const std::string& path, double seconds, bool& busy);
  // True while `path` still names the locked file, with the size and time noted.
  bool unchanged() const;
  // True while `path` still names the locked file, whatever its size and time now.
  bool named() const;
  // True when the open file `osfd` is the locked one.
  bool holds(int osfd) const;

 private:
  std::string path_;
  int fd_ = -1;
  struct stat noted_ {};
};

// What orvupdate says when the data file changed under it.
inline constexpr const char* kChangedMessage = "'%s' was changed by another program during the update: not updated\n";

// orvreplacefile, refusing (0) when `unchanged` says the data file is no longer the one that was
// copied; asked after the backup, right before the rename.
int replacefile(const std::string& rewritten, const std::string& linkordata, const std::function<bool()>& unchanged);

// What issuing a database id came to: issued; no counter can be kept in the base directory (the
// id is ("ORV", 1), as it always is there); or the counter is there and failed (nothing issued).
enum class dbid { Issued, NoCounter, Failed };
dbid nextdbid(file_id& id);

// Makes a temporary file beside `name` (named after it) and locks it while it is open; the
// descriptor, or -1. `made` gets its name.
int maketemporary(const std::string& name, std::string& made);
// Removes the temporary files beside `name` that no program holds any more (a killed save's).
void removestale(const std::string& name);

// Message printed on standard output by orvupdate unless the configuration keeps it quiet.
void updatemessage(const char* format, const std::string& path);

// The shape checks shared by allocation, reading and writing.
bool validdatasize(int32_t datasize);

}  // namespace orv::detail
