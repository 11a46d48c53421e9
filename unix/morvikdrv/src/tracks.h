#pragma once
// The 48 parameter tracks and their breakpoint lists, inside the run-time library.
//
// Lifecycle: tracks start (and restart at each _clearsynth) as one breakpoint at 0 ms, value 0.
// _setval adds breakpoints through createparm; the table writer (table.cpp) reads the lists
// from parmtab and resets the counters below after each output.

#include "morvik/morvik.h"

namespace morvik {

extern param_rec parmtab[MORVIK_NPARAM];  // first breakpoint of each track
extern int somechange;                    // _setval changes since the last output
extern int32_t lasttime;                  // length of the current synthesis in ms
extern int currsynth;                     // number of the current synthesis, from 0

// The value at t on the way from (ta, a) to (tb, b) by interpolation kind itype.
int32_t interpolate(int32_t a, int32_t ta, int32_t itype, int32_t b, int32_t tb, int32_t t);
// The breakpoint of parameter p at time t, made when missing.
param_rec* createparm(int32_t p, int32_t t);
// The value of parameter p at time t.
int32_t currentparm(int32_t p, int32_t t);

}  // namespace morvik
