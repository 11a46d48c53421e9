#include "vek/device.h"

#include "vek/lines.h"
#include "vek/metafile.h"

vekstaterec vekstate;

namespace {

constexpr int kMaxDrivers = 8;

struct DriverTable {
    vekdriver entries[kMaxDrivers];
    int count = 2;
    DriverTable() {
        entries[0] = vekmetafiledriver();
        entries[1].code = 'W';  // slots filled in when the window driver registers
    }
};

DriverTable& table() {
    static DriverTable t;
    return t;
}

const vekrgb kColourTable[32] = {
    {250, 250, 250}, {200, 50, 50},   {100, 75, 100},  {100, 75, 50},   {150, 200, 0},   {25, 25, 100},
    {50, 200, 100},  {50, 100, 200},  {150, 150, 0},   {50, 50, 50},    {200, 100, 0},   {100, 0, 100},
    {0, 100, 100},   {25, 100, 25},   {50, 100, 200},  {0, 0, 0},       {250, 250, 250}, {248, 248, 248},
    {244, 244, 244}, {238, 238, 238}, {230, 230, 230}, {220, 220, 220}, {208, 208, 208}, {194, 194, 194},
    {178, 178, 178}, {160, 160, 160}, {140, 140, 140}, {118, 118, 118}, {94, 94, 94},    {68, 68, 68},
    {40, 40, 40},    {10, 10, 10},
};

}  // namespace

vekdriver* vekdevices() { return table().entries; }
int vekdevicecount() { return table().count; }
const vekdriver& vekcurrent() { return table().entries[vekstate.device]; }

int vekregisterdriver(const vekdriver& driver) {
    DriverTable& t = table();
    for (int i = 0; i < t.count; ++i) {
        if (t.entries[i].code == driver.code) {
            t.entries[i] = driver;
            return i;
        }
    }
    if (t.count == kMaxDrivers) return -1;
    t.entries[t.count] = driver;
    return t.count++;
}

void vekusesize(const vekparams& p) {
    vekstate.devwidth = p.width;
    vekstate.devheight = p.height;
    vekstate.aspect = p.aspect;
    vekstate.charwidth = p.charwidth;
    vekstate.charheight = p.charheight;
    vekstate.halfcharheight = p.charheight / 2;
}

int vekselect(char code, int subtype) {
    DriverTable& t = table();
    int index = -1;
    for (int i = 0; i < t.count; ++i) {
        if (t.entries[i].code == code) {
            index = i;
            break;
        }
    }
    if (index < 0) return -1;
    veklinereset();
    vekstate.device = index;
    vekstate.devcode = code;
    vekstate.subtype = subtype;
    const vekdriver& d = t.entries[index];
    if (d.params) d.params(subtype, &vekstate.params);
    vekusesize(vekstate.params);
    if (d.open) d.open(&vekstate.out);
    if (d.begin) d.begin();
    vekstate.opened = 1;
    vekwindow(1, 1, 0);
    return index;
}

const vekrgb& vekcolourtable(int entry) { return kColourTable[entry & 31]; }

vekrgb vekindexcolour(int index) {
    if (index == 0) return {255, 255, 255};
    if (index >= 1 && index <= 4) return kColourTable[index];
    if (index >= 5 && index <= 99) return index % 15 == 0 ? vekrgb{0, 0, 0} : kColourTable[index % 15];
    if (index >= 100 && index <= 115) return kColourTable[index - 84];
    return {0, 0, 0};
}

veklinestyle vekindexstyle(int index) {
    if (index < 5 || index > 115 || (index < 100 && index % 15 == 0) || index < 35) return veklinestyle::solid;
    if (index < 50) return veklinestyle::dash;
    if (index < 65) return veklinestyle::dot;
    if (index < 80) return veklinestyle::dashdot;
    return veklinestyle::dashdotdot;
}

int vekindexwidth(int index) { return index >= 1 && index <= 4 ? 2 : 1; }
