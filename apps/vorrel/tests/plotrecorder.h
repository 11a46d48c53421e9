#pragma once
// A plotting device for the tests: a vek driver that keeps every line it is sent, so that a test
// can ask where a plot put its data.
#include <string>
#include <vector>

namespace vorrel::test {

struct Segment {
    int colour, x0, y0, x1, y1;
};
struct Text {
    int colour, x, y;
    std::string s;
};

// Vector text handed to a device that draws it itself: the text, where it starts and ends (its
// pen's way along its angle) and the capital height asked for (device units).
struct FontText {
    int colour, x, y, size;
    std::string s;
    int x1 = 0, y1 = 0;
};

// A column of grey cells handed to the device: one unit wide, n cells up from (x, y).
struct GreyColumn {
    int x, y, n;
};

// The device's character cell: 8 x 12 device units unless told otherwise.
constexpr int kRecorderCharWidth = 8;

// Makes the recording driver current (width x height device units, 16 grey levels) and forgets
// what it recorded before. With `fontText` the device takes vector text whole (recordedFontTexts)
// instead of as strokes.
void usePlotRecorder(int width, int height, int charHeight = 12, bool fontText = false);
const std::vector<FontText>& recordedFontTexts();
// Every straight piece of every polyline drawn since.
const std::vector<Segment>& recordedSegments();
// Every device-font text drawn since.
const std::vector<Text>& recordedTexts();
// Every grey column (picture) drawn since.
const std::vector<GreyColumn>& recordedGreys();

}  // namespace vorrel::test
