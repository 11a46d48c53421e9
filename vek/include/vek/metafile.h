#pragma once
// The metafile driver (code 'o'): writes the primitives as records of little-endian 16-bit words
// onto the stream the open slot stores in vekstate.out ("metafile", else standard output).
//
// A failed write (a full disk, a closed pipe) is reported once on standard error, "(vek) cannot
// write 'metafile': <reason>"; the records after it are not written and the close slot returns
// -1. A program of its own drives it as the library does: vekselect('o', 0) opens "metafile" in
// the current directory, the drawing calls write it, vekcurrent().close() closes it; or it sets
// vekstate.out to a stream of its own and calls the slots of vekmetafiledriver() directly.

#include "vek/device.h"

const vekdriver& vekmetafiledriver();
