/*
 * Plugs a recording driver into the device layer: its plain callback functions can only reach the
 * global plotrec, so every record lands there and any other PlotRecorder object stays empty.
 */
#include "plotrecorder.h"

#include "vek/device.h"

PlotRecorder plotrec;

namespace {

int recParams(int, vekparams* p) {
    *p = vekparams{plotrec.width, plotrec.height, 1.0f, 8, 12, 0, 1, 1};
    return 0;
}
int recBegin() {
    ++plotrec.begins;
    return 0;
}
int recClose() {
    ++plotrec.closes;
    return 0;
}
int recClear() {
    ++plotrec.clears;
    return 0;
}
int recPolyline(int colour, short* xy, int n) {
    // n counts shorts, not points: a closed outline of five points arrives with n = 10.
    plotrec.lines.push_back({colour, std::vector<int>(xy, xy + n)});
    return 0;
}
int recPause() {
    ++plotrec.pauses;
    return 'p';
}

}  // namespace

void PlotRecorder::registerDriver() {
    plotrec.width = 1001;
    plotrec.height = 1201;
    vekdriver d;
    d.code = 'T';
    d.params = recParams;
    d.begin = recBegin;
    d.close = recClose;
    d.clear = recClear;
    d.polyline = recPolyline;
    d.pause = recPause;
    vekregisterdriver(d);
}

PlotRecorder& PlotRecorder::use() { return use(1001, 1201); }

PlotRecorder& PlotRecorder::use(int width, int height) {
    registerDriver();
    plotrec.width = width;
    plotrec.height = height;
    vekselect('T', 0);
    // Clearing comes last so that nothing recorded during selection is counted.
    plotrec.clear();
    return plotrec;
}

void PlotRecorder::clear() {
    // The assignment below resets the size too, so it is carried across.
    const int w = width, h = height;
    *this = PlotRecorder{};
    width = w;
    height = h;
}

int PlotRecorder::countColour(int colour) const {
    int n = 0;
    for (const PlotLine& l : lines) n += l.colour == colour;
    return n;
}
