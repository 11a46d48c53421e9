#pragma once
// A vek driver for the tests (code 'T'): notes the lines, clears, pauses and closes it receives.
//
// Lifecycle: PlotRecorder::use() registers and selects it with a clean record; the Graph under
// test then draws through it (Attach) or selects it by code through the device map.

#include <string>
#include <vector>

struct PlotLine {
    int colour;
    std::vector<int> xy;
};

struct PlotRecorder {
    std::vector<PlotLine> lines;
    int width = 1001, height = 1201;  // the device
    int clears = 0;
    int closes = 0;
    int begins = 0;
    int pauses = 0;

    static PlotRecorder& use();
    // The driver on a device of another size (registerDriver and use() bring back 1001 x 1201).
    static PlotRecorder& use(int width, int height);
    static void registerDriver();
    // Forgets what was recorded (the device's size stays).
    void clear();
    // Lines drawn in this colour.
    int countColour(int colour) const;
};

extern PlotRecorder plotrec;
