#include "panels.h"

namespace vorrel {
namespace {

const PanelInfo kPanels[PanelCount] = {
    {"dx1", 1, 32771, false, false},     {"cum1", 0, 32784, true, false},
    {"dx2", 1, 32772, false, false},     {"cum2", 0, 32785, true, false},
    {"overdx1dx2", 0, 32779, false, false}, {"qx", 0, 32793, false, true},
    {"jitter", 0, 32780, false, false},  {"shimmer", 0, 32782, true, false},
    {"cx", 1, 32773, false, false},      {"phonet", 0, 32791, true, false},
    {"stats", 1, 32774, false, false},
};

}  // namespace

const PanelInfo& panelInfo(Panel p) { return kPanels[p]; }

PanelFlags::PanelFlags() {
    for (int p = 0; p < PanelCount; ++p) on[p] = kPanels[p].defaultOn;
}

void PanelFlags::dropUnavailable(const Recording& r) {
    if (!r.hasSP()) on[Shimmer] = on[Phonet] = 0;
    if (!r.hasLX()) on[Qx] = 0;
}

int PanelFlags::cellCount() const {
    int count = 0;
    for (int p = 0; p < PanelCount; ++p)
        if (p != Overlay) count += on[p];
    if (on[Dx1] && on[Dx2] && on[Overlay]) --count;
    if (on[Cum1] && on[Cum2] && on[Overlay]) --count;
    return count;
}

bool panelEnabled(Panel p, const Recording& r) {
    const PanelInfo& info = kPanels[p];
    return r.hasTX() && (!info.needsSP || r.hasSP()) && (!info.needsLX || r.hasLX());
}

Grid panelGrid(int count, bool printing) {
    Grid g;
    if (count == 1) g = {1, 1, 1};
    else if (count == 2) g = {2, 1, 1};
    else if (count <= 4 && count > 0) g = {2, 2, 2};
    else if (count >= 5 && count <= 6) g = {3, 2, 2};
    else if (count >= 7 && count <= 8) g = {4, 2, 2};
    else if (count == 9) g = {3, 3, 3};
    else if (count >= 10 && count <= 12) g = {4, 3, 3};
    else return {};
    if (printing) g.height *= 1.05f;
    return g;
}

}  // namespace vorrel
