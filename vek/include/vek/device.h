#pragma once
// The device layer of the plotting library: driver table, device parameters, colour indices and
// the one drawing state of the process.
//
// Lifecycle: a driver is made current either by vekgdiinit() (the window driver) or by
// vekselect() (any driver by its code letter, used by the device selection of the workbench and
// by tests with their own drivers). Every drawing call of the library then dispatches through
// the slots of the current entry. All state is static; the library is used from one thread.

#include <cstdio>

// Filled by a driver's params slot.
struct vekparams {
    int width = 0;        // device width in device units
    int height = 0;       // device height in device units
    float aspect = 1.0f;  // physical height of a device unit over its physical width
    int charwidth = 0;    // device-font character cell
    int charheight = 0;
    int greylevels = 0;   // grey levels of the grey slot (0: none)
    int cellwidth = 1;    // grey-level cell in device units
    int cellheight = 1;
};

// One device table entry: a code letter and 19 optional operations (null: not offered).
struct vekdriver {
    char code = 0;
    int (*params)(int subtype, vekparams* out) = nullptr;                        // 0
    int (*open)(std::FILE** out) = nullptr;                                      // 1
    int (*begin)() = nullptr;                                                    // 2
    int (*abort)() = nullptr;                                                    // 3
    int (*close)() = nullptr;                                                    // 4
    int (*clear)() = nullptr;                                                    // 5
    int (*polyline)(int colour, short* xy, int nwords) = nullptr;                // 6
    int (*text)(int colour, int x, int y, const char* s) = nullptr;              // 7
    int (*fill)(int colour, int x0, int y0, int x1, int y1) = nullptr;           // 8
    int (*xormode)(int on) = nullptr;                                            // 9
    int (*bar)(int colour, int x, int y, int halfwidth) = nullptr;               // 10
    int (*circle)(int colour, int x, int y, int radius) = nullptr;               // 11
    int (*triangle)(int colour, int x0, int y0, int x1, int y1, int x2, int y2) = nullptr;  // 12
    void* unused13 = nullptr;
    void* unused14 = nullptr;
    void* unused15 = nullptr;
    int (*grey)(int x, int y, int n, unsigned char* levels) = nullptr;           // 16
    int (*pause)() = nullptr;                                                    // 17
    // Device vector text; colour -1 only measures. Returns the width in device units.
    int (*fonttext)(int colour, int x0, int y0, int x1, int y1, const char* s, int size,
                    int proportional) = nullptr;                                 // 18
};

// The drawing state of the process.
struct vekstaterec {
    int device = 0;       // index of the current table entry
    char devcode = 0;     // code letter chosen by vekselect()
    int subtype = 0;      // passed to the params slot (for the window driver: the print flag)
    int opened = 0;       // 1 once a device has been set up; nothing is drawn before
    std::FILE* out = nullptr;  // output stream of a file device
    float xscale = 1, yscale = 1;    // device units per world unit
    float xoffset = 0, yoffset = 0;  // device position of world 0
    float worldwidth = 1, worldheight = 1;
    int devwidth = 0, devheight = 0;
    int clipx0 = 0, clipx1 = 0, clipy0 = 0, clipy1 = 0;  // inclusive, device units
    float aspect = 1;
    int charwidth = 0, charheight = 0, halfcharheight = 0;
    vekparams params;
};

extern vekstaterec vekstate;

// The device table: entry 0 is the metafile driver ('o'), entry 1 the window driver ('W').
// The window driver's slots are filled in when its library registers them.
vekdriver* vekdevices();
int vekdevicecount();

// The current entry.
const vekdriver& vekcurrent();

// Puts a driver into the table: replaces the entry with the same code, or appends one (at most
// 8 entries). Returns its index, or -1 when the table is full.
int vekregisterdriver(const vekdriver& driver);

// Selects the entry with this code: sets device, devcode and subtype, reads the parameters,
// opens the device when it has an open slot, begins, and sets a 1 x 1 world window without
// aspect keeping. Returns the entry index, or -1 (nothing changed) when no entry has the code.
int vekselect(char code, int subtype);

// Copies a parameter record's size and character metrics into the state (half height too).
void vekusesize(const vekparams& p);

// Colour indices -------------------------------------------------------------------------

struct vekrgb {
    int red, green, blue;
};

enum class veklinestyle { solid, dash, dot, dashdot, dashdotdot };

// The 32 entries of the colour table (16 to 31 are the greys from light to dark).
const vekrgb& vekcolourtable(int entry);

// What a colour index draws: colour, line style and width in units of the thin width.
// Indices outside 0 to 115 draw thin solid black.
vekrgb vekindexcolour(int index);
veklinestyle vekindexstyle(int index);
int vekindexwidth(int index);
