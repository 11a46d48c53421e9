#pragma once
// A plotting device for the tests: a vek driver that keeps every line it is sent, so that a test
// can ask where a plot put its data.
#include <vector>

namespace vorrel::test {

struct Segment {
    int colour, x0, y0, x1, y1;
};

// Makes the recording driver current (width x height device units, 16 grey levels) and forgets
// what it recorded before.
void usePlotRecorder(int width, int height);
// Every straight piece of every polyline drawn since.
const std::vector<Segment>& recordedSegments();

}  // namespace vorrel::test
