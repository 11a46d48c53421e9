#pragma once
// The metafile driver (code 'o'): writes the primitives as records of little-endian 16-bit words
// onto the stream the open slot stores in vekstate.out ("metafile", else standard output).

#include "vek/device.h"

const vekdriver& vekmetafiledriver();
