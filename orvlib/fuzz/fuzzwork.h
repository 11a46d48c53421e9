#pragma once
// Shared set-up of the ORV fuzz targets: a work directory (in memory where possible), a fatal
// routine that unwinds instead of ending the process, and clean-up after each input.

#include "orvlib/orv.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvfuzz {

struct FatalUnwind {};

// Creates the work directory once (with "raw.bin", a target for raw links) and installs the
// unwinding fatal routine. Returns the directory.
const std::string& workdir();

// Writes the input as the data file and returns its path.
std::string writeInput(const uint8_t* data, size_t size);

// Closes every descriptor and drops pending channels; removes files the update may have left.
void cleanup();

// Reads the current item of `fd` in bounded pieces, through a library buffer when its size is
// modest and through a fixed buffer otherwise.
void readCurrentItem(int fd);

}  // namespace orvfuzz
