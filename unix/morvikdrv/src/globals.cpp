// The globals that the run-time library shares with the rule program.

#include "morvik/morvik.h"

extern "C" {
const char* progname = "morvik";
int verbose = 0;
int synthsave = 0;
int synthnum = -1;
char filename[256] = "";
// Indexed by letter, so the value of -C is in letpar[2].
char* letpar[26] = {};
int32_t _abstime = 0;
// The index is the track number, and the table prints its columns in this order: symb[9], "F1",
// heads the values of track 9.
const char* const symb[MORVIK_NPARAM] = {
    "F0",  "AV",  "OQ",  "SQ",  "TL",  "FL",  "DI",  "AH",  "AF",  "F1",  "B1",  "DF1",
    "DB1", "F2",  "B2",  "F3",  "B3",  "F4",  "B4",  "F5",  "B5",  "F6",  "B6",  "FNP",
    "BNP", "FNZ", "BNZ", "FTP", "BTP", "FTZ", "BTZ", "A2F", "A3F", "A4F", "A5F", "A6F",
    "AB",  "B2F", "B3F", "B4F", "B5F", "B6F", "ANV", "A1V", "A2V", "A3V", "A4V", "ATV"};
}
