#pragma once
// Reading the current item's frames, and linked items.
//
// Lifecycle: position a read descriptor (search.h), size a buffer with orvallocbuffer (the caller
// frees it with std::free), then call orvreadframes as often as needed. A linked item opens its
// source on the first read; positioning on another item or closing the descriptor closes it.

#include "orvlib/format.h"

#include <cstddef>
#include <cstdint>

namespace orv {

// Bytes that orvallocbuffer gives for `count` frames of `item`; 0 when it would give none
// (negative count, type outside 1..30, a shape that cannot be read, or a size that overflows).
size_t orvbuffersize(const item_header& item, int count);

// A buffer for `count` frames (0 is taken as 1) of the item's shape, record slots pointing into it;
// null on failure. Free it with std::free.
void* orvallocbuffer(const item_header& item, int count);

// Reads up to `count` frames from frame `first` of the current item; the result is the frames read
// (0 on any failure). The buffer must come from orvallocbuffer for at least `count` frames of this
// item; with `buffersize`, any buffer of that many bytes will do and nothing is written beyond it.
// Variable records (annotations) are read in sequence: first 0, then where the last read ended.
int orvreadframes(int fd, int first, int count, void* buffer);
int orvreadframes(int fd, int first, int count, void* buffer, size_t buffersize);

// Opens the source of the linked current item of `fd`: descriptor, or -1. A data-file link must
// name an item of the linking item's shape that is not itself a link; raw shifts lie in -15..31.
int orvopenlink(int fd);

// The conversion read of a source: `n` output bytes of 16-bit samples from the source's file at its
// currpos (which advances), skipping `multiplex` channels, big-endian when `swab`, less `dcoffset`,
// shifted by `shift` (16 and above: 8-bit samples shifted by shift - 16). Result: bytes delivered.
int orvreaddirect(int src, void* buffer, int n, int multiplex, int swab, int dcoffset, int shift);
int orvreadremote(int src, void* buffer, int n, int multiplex, int swab, int dcoffset, int shift);
// The remote transport: this system has none, so it delivers no bytes.
int orvremoteread(const char* path, const char* name, int64_t position, void* buffer, int bytes);

}  // namespace orv
