#pragma once
// Reading glyphs of the Hershey ".jhf" font files and writing them as vector-font text.
//
// Lifecycle: the converter calls readHershey() once per face file, then writeVectorFont() or
// writeBuiltinSource(); nothing is kept between calls.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vffont {

// One stroke point; penUp marks the first point of a stroke.
struct Point {
    int x = 0;
    int y = 0;
    bool penUp = false;
};

// One glyph in font units: x to the right of the glyph centre, y downwards, baseline at 9.
struct Glyph {
    int left = 0;
    int right = 0;
    std::vector<Point> points;
};

// Reads every glyph of a .jhf stream in file order. A record is a 5-character number, a
// 3-character vertex count and that many character pairs (each coordinate is its character
// minus 'R'; " R" lifts the pen); long records continue on the following lines.
// Returns nothing and sets `error` when a record is cut short or malformed.
std::optional<std::vector<Glyph>> readHershey(std::istream& in, std::string& error);

// Writes glyphs as vector-font text, the first glyph under character code `firstCode` and the
// others under the following codes, stopping after code 255. Glyphs the format cannot hold
// (widths above 127, points outside its limits) are left out and counted in `skipped`.
void writeVectorFont(std::ostream& out, const std::vector<Glyph>& glyphs, int firstCode, int lastCode,
                     int& skipped);

// Writes a C++ source file that defines `symbol` as the vector-font text of the glyphs.
void writeBuiltinSource(std::ostream& out, const std::string& fontText, const std::string& symbol);

}  // namespace vffont
