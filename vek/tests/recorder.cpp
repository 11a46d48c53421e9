/*
 * Captures what the plotting code sends to a device, so that tests can compare it with expected
 * coordinates. Recorder::use() registers a driver whose slots append to the global rec, selects it
 * and then empties the lists. The slots are plain functions with no context argument, so they all
 * share that one object.
 */
#include "recorder.h"

#include <algorithm>
#include <cstring>

#include "vek/graph.h"
#include "vek/lines.h"
#include "vek/text.h"

Recorder rec;

namespace {

int rec_params(int, vekparams* p) {
    *p = rec.params;
    return 0;
}
int rec_nothing() { return 0; }
int rec_polyline(int colour, short* xy, int n) {
    // n counts values, not points: two points arrive as n = 4. The copy outlives the caller's
    // buffer.
    rec.polylines.push_back({colour, std::vector<int>(xy, xy + n)});
    return 0;
}
int rec_text(int colour, int x, int y, const char* s) {
    rec.texts.push_back({colour, x, y, s, x, y});
    return 0;
}
int rec_grey(int x, int y, int n, unsigned char* levels) {
    rec.greys.push_back({x, y, std::vector<int>(levels, levels + n)});
    return 0;
}
// Device vector text: each character is half the size wide.
int rec_fonttext(int colour, int x0, int y0, int x1, int y1, const char* s, int size, int) {
    const int w = static_cast<int>(std::strlen(s)) * size / 2;
    // A negative colour only measures: the width is still returned, but nothing is recorded.
    // "abcd" at size 20 gives 4 * 20 / 2 = 40.
    if (colour >= 0) rec.texts.push_back({colour, x0, y0, std::string(s) + "@" + std::to_string(size), x1, y1});
    return w;
}

}  // namespace

Recorder& Recorder::use(int width, int height, int greylevels, bool withGreySlot) {
    // charheight, like withFonttext below, is taken from rec as it stands, so a test sets it
    // before this call; clear() does not reset either.
    rec.params = vekparams{width, height, 1.0f, 8, rec.charheight, greylevels, 1, 1};
    rec.withGrey = withGreySlot;
    vekdriver d;
    d.code = 'r';
    d.params = rec_params;
    d.begin = rec_nothing;
    d.close = rec_nothing;
    d.clear = rec_nothing;
    d.polyline = rec_polyline;
    d.text = rec_text;
    d.grey = withGreySlot ? rec_grey : nullptr;
    d.fonttext = rec.withFonttext ? rec_fonttext : nullptr;
    vekregisterdriver(d);
    vekselect('r', 0);
    vekfont("");
    vekgraphrec = vekgraphrecord{};
    // Comes last, so that anything the calls above sent to the slots is dropped too.
    rec.clear();
    return rec;
}

void Recorder::clear() {
    polylines.clear();
    texts.clear();
    greys.clear();
}

std::vector<std::vector<int>> Recorder::segments() const {
    std::vector<std::vector<int>> out;
    // Advancing by one point makes neighbouring segments share an end: 6 values (3 points) give 2
    // segments, and fewer than 4 values give none.
    for (const auto& p : polylines)
        for (std::size_t i = 0; i + 3 < p.xy.size(); i += 2) out.push_back({p.xy[i], p.xy[i + 1], p.xy[i + 2], p.xy[i + 3]});
    return out;
}

void RecBox::add(const RecPolyline& p) {
    for (std::size_t i = 0; i + 1 < p.xy.size(); i += 2) {
        x0 = std::min(x0, p.xy[i]);
        x1 = std::max(x1, p.xy[i]);
        y0 = std::min(y0, p.xy[i + 1]);
        y1 = std::max(y1, p.xy[i + 1]);
    }
}

RecBox boxOf(const std::vector<RecPolyline>& lines) {
    RecBox b;
    for (const auto& p : lines) b.add(p);
    return b;
}
