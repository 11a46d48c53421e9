#include "plotrecorder.h"

#include "vek/device.h"
#include "vek/graph.h"
#include "vek/text.h"

namespace vorrel::test {
namespace {

std::vector<Segment> g_segments;
std::vector<Text> g_texts;
std::vector<FontText> g_fontTexts;
std::vector<GreyColumn> g_greys;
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
int grey(int x, int y, int n, unsigned char*) {
    g_greys.push_back({x, y, n});
    return 0;
}
// Measures (colour -1) as a font whose advance is 3/4 of its capital height.
int fonttext(int colour, int x0, int y0, int x1, int y1, const char* s, int size, int) {
    const std::string text = s;
    if (colour >= 0) g_fontTexts.push_back({colour, x0, y0, size, text, x1, y1});
    return static_cast<int>(text.size()) * size * 3 / 4;
}

}  // namespace

void usePlotRecorder(int width, int height, int charHeight, bool fontText) {
    g_params = vekparams{width, height, 1.0f, kRecorderCharWidth, charHeight, 16, 1, 1};
    vekdriver d;
    d.code = 'r';
    d.params = params;
    d.begin = nothing;
    d.close = nothing;
    d.clear = nothing;
    d.polyline = polyline;
    d.text = text;
    d.grey = grey;
    if (fontText) d.fonttext = fonttext;
    vekregisterdriver(d);
    vekselect('r', 0);
    vekfont("");
    vekgraphrec = vekgraphrecord{};
    g_segments.clear();
    g_texts.clear();
    g_fontTexts.clear();
    g_greys.clear();
}

const std::vector<Segment>& recordedSegments() { return g_segments; }
const std::vector<Text>& recordedTexts() { return g_texts; }
const std::vector<FontText>& recordedFontTexts() { return g_fontTexts; }
const std::vector<GreyColumn>& recordedGreys() { return g_greys; }

}  // namespace vorrel::test
