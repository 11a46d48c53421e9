#include "plotrecorder.h"

#include "vek/device.h"
#include "vek/graph.h"
#include "vek/text.h"

namespace vorrel::test {
namespace {

std::vector<Segment> g_segments;
std::vector<Text> g_texts;
vekparams g_params;

int params(int, vekparams* p) {
    *p = g_params;
    return 0;
}
int nothing() { return 0; }
int polyline(int colour, short* xy, int n) {
    for (int i = 0; i + 3 < n; i += 2) g_segments.push_back({colour, xy[i], xy[i + 1], xy[i + 2], xy[i + 3]});
    return 0;
}
int text(int colour, int x, int y, const char* s) {
    g_texts.push_back({colour, x, y, s});
    return 0;
}
int grey(int, int, int, unsigned char*) { return 0; }

}  // namespace

void usePlotRecorder(int width, int height) {
    g_params = vekparams{width, height, 1.0f, kRecorderCharWidth, 12, 16, 1, 1};
    vekdriver d;
    d.code = 'r';
    d.params = params;
    d.begin = nothing;
    d.close = nothing;
    d.clear = nothing;
    d.polyline = polyline;
    d.text = text;
    d.grey = grey;
    vekregisterdriver(d);
    vekselect('r', 0);
    vekfont("");
    vekgraphrec = vekgraphrecord{};
    g_segments.clear();
    g_texts.clear();
}

const std::vector<Segment>& recordedSegments() { return g_segments; }
const std::vector<Text>& recordedTexts() { return g_texts; }

}  // namespace vorrel::test
