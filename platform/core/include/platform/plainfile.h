#pragma once
// Opening a file that must be a plain file (a key file, a labels file, a raw link source, a font)
// without waiting on what is not one, and reading a small one whole.

#include <cstddef>
#include <string>

namespace platform {

constexpr int kCannotOpen = -1;
constexpr int kNotPlain = -2;

// Opens `path` for reading without waiting on it (a pipe with no writer, a device) and keeps it
// only when it is a plain file: the OS descriptor, kCannotOpen, or kNotPlain (closed again).
int openPlainFile(const std::string& path);

enum class PlainFileRead {
  Read,        // `text` holds the whole file
  CannotOpen,  // missing or unreadable
  NotPlain,    // a FIFO, a device, a folder: not opened for reading, nothing waited for
  TooLarge,    // more than maxBytes: reading stopped there
  ReadError,
};

// Reads the plain file `path` whole into `text` when it holds at most maxBytes; `text` is empty
// unless the result is Read.
PlainFileRead readPlainFile(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace platform
