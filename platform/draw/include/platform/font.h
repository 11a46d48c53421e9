#pragma once
// Fonts by face name and size, as the programs ask for them, and their metrics.
//
// Face names of the platform the programs were written for map to installed faces:
//   "Courier New", "Courier", "Fixedsys", "Terminal"     -> Liberation Mono
//   "Arial", "MS Sans Serif", "Helvetica", "Tahoma" ...   -> Liberation Sans
//   "Times New Roman", "Times", "MS Serif"                -> Liberation Serif
// A face that is not in the table is asked for as it stands (the font system picks a substitute);
// an empty face gives Liberation Sans, or Liberation Mono when fixedPitch is set.
//
// The system font (StockObject::SystemFont, also the font of a new DC) is pinned to one face and
// size on every machine, so geometry that depends on it is reproducible: Liberation Sans, bold,
// a cell height of 16 pixels. The fixed stock fonts are Liberation Mono with the same cell height.

#include <string>

namespace platform {

struct Font {
  std::string face;       // face name as the program gives it ("Courier New")
  // Size, in one of two ways:
  // - height, in device units: negative = the character height (em size), positive = the cell
  //   height (ascent + descent), 0 = the default size of 12 points;
  // - pointSize10, in tenths of a point: when non-zero it wins over height and is converted with
  //   the vertical resolution of the DC it is selected into (so 90 gives 9 points on the screen
  //   and 9 points on a 1200 dpi page alike).
  int height = 0;
  int pointSize10 = 0;
  int weight = 400;        // 100..900; 400 normal, 700 bold
  int escapement = 0;      // text direction, tenths of a degree counter-clockwise (2700: downwards)
  bool italic = false;
  bool underline = false;
  bool fixedPitch = false; // a hint used only when the face is empty or unknown

  friend bool operator==(const Font&, const Font&) = default;
};

// A font by point size (9 points: pointFont("Courier New", 9)).
inline Font pointFont(std::string face, double points, int weight = 400) {
  Font f;
  f.face = std::move(face);
  f.pointSize10 = static_cast<int>(points * 10.0 + 0.5);
  f.weight = weight;
  return f;
}

// A font by device height (negative: character height; positive: cell height).
inline Font heightFont(std::string face, int height, int weight = 400) {
  Font f;
  f.face = std::move(face);
  f.height = height;
  f.weight = weight;
  return f;
}

// The installed face a requested face name maps to ("Courier New" -> "Liberation Mono").
std::string mappedFace(const std::string& face, bool fixedPitch = false);

// Metrics of the font selected in a DC, in device units of that DC.
struct TextMetrics {
  int height = 0;           // ascent + descent
  int ascent = 0;
  int descent = 0;
  int averageCharWidth = 0; // the width of "x" for fixed-pitch faces
  int maxCharWidth = 0;
  int externalLeading = 0;  // extra space the font suggests between lines
  int internalLeading = 0;  // height - em size
  int weight = 400;
  bool fixedPitch = false;
};

}  // namespace platform
