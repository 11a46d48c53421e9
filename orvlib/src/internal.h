#pragma once
// Helpers shared by the library's sources; not part of the public interface.

#include "orvlib/files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orv::detail {

// Puts a record in the lowest free slot from 3 up to the configured limit; -1 when none is free.
int allotslot(std::unique_ptr<orvdata> record);
// Removes and returns the record of a slot (null when empty).
std::unique_ptr<orvdata> releaseslot(int fd);
// Number of slots in use by the configured limit.
int slotlimit();

// pread/pwrite that retry until done; results are the bytes moved (short only at end or on error).
int64_t readat(int osfd, void* buffer, size_t bytes, int64_t position);
int64_t writeat(int osfd, const void* buffer, size_t bytes, int64_t position);
bool writeall(int osfd, const void* buffer, size_t bytes);

// Reads and decodes the item header at `position`; false when fewer than 512 bytes are there.
bool readitemheader(int osfd, int64_t position, item_header& item, unsigned char* raw = nullptr);

// Resets the current-item state of a read record and closes its linked source.
void resetitemstate(orvdata& rec);

// Message printed on standard output by orvupdate unless the configuration keeps it quiet.
void updatemessage(const char* format, const std::string& path);

// The shape checks shared by allocation, reading and writing.
bool validdatasize(int32_t datasize);

}  // namespace orv::detail
