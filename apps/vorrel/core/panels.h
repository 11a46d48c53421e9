#pragma once
// The panel choice of the view: eleven flags (kept in the profile section "Display"), the rules
// that enable their commands, and the grid the chosen panels fill.
#include "recording.h"

#include <array>
#include <string>

namespace vorrel {

enum Panel : int { Dx1, Cum1, Dx2, Cum2, Overlay, Qx, Jitter, Shimmer, Cx, Phonet, Stats, PanelCount };

struct PanelInfo {
    const char* key;   // profile key
    int defaultOn;
    int command;       // View command id
    bool needsSP, needsLX;  // besides TX, for the command to be enabled
};
const PanelInfo& panelInfo(Panel p);

struct PanelFlags {
    std::array<int, PanelCount> on{};
    PanelFlags();  // the defaults: Dx1, Dx2, crossplot and statistics
    int& operator[](Panel p) { return on[p]; }
    int operator[](Panel p) const { return on[p]; }
    // Clears the panels the recording cannot fill (shimmer and phonetogram without SP, Qx without
    // LX); the change stays.
    void dropUnavailable(const Recording& r);
    // Grid cells the set flags take (an overlaid pair shares one cell).
    int cellCount() const;
};

// True when the command of panel p can be used for this recording.
bool panelEnabled(Panel p, const Recording& r);

struct Grid {
    int columns = 0, rows = 0;
    float height = 0;  // world height of the whole grid (5 % more when printing)
};
// The grid for a number of cells (1 to 12); columns 0 for any other count.
Grid panelGrid(int count, bool printing);

}  // namespace vorrel
