#pragma once
// A recording device for the tests: a driver whose slots note every primitive they receive.
//
// Lifecycle: a test calls Recorder::use() with the device size it wants; the driver is then
// current (code 'r') with a 1 x 1 world window, and the recorded primitives are in `rec`.

#include <string>
#include <vector>

#include "vek/device.h"

struct RecPolyline {
    int colour;
    std::vector<int> xy;
};
struct RecText {
    int colour, x, y;
    std::string s;
    int x1 = 0, y1 = 0;  // end point of device vector text
};
struct RecGrey {
    int x, y;
    std::vector<int> levels;
};

// The device bounding box of polylines; empty (x0 > x1) until a point is added.
struct RecBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    void add(const RecPolyline& p);
};
RecBox boxOf(const std::vector<RecPolyline>& lines);

struct Recorder {
    std::vector<RecPolyline> polylines;
    std::vector<RecText> texts;
    std::vector<RecGrey> greys;
    vekparams params{641, 481, 1.0f, 8, 12, 16, 1, 1};
    bool withGrey = true;
    bool withFonttext = false;
    int charheight = 12;  // the device font's cell height that use() gives the device

    // Makes the recording driver current with these parameters; clears what was recorded.
    static Recorder& use(int width = 641, int height = 481, int greylevels = 16, bool grey = true);
    void clear();
    // All segments of all polylines as (x0, y0, x1, y1).
    std::vector<std::vector<int>> segments() const;
};

extern Recorder rec;
