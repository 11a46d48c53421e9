// Face-name mapping: the faces the programs name, to the metric-compatible faces installed here.
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kMono = "Liberation Mono";
constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kSerif = "Liberation Serif";

struct FaceMapping {
  std::string_view requested;  // lower case
  std::string_view installed;
};

// mappedFace compares these keys exactly and takes the first match, so each key must be lower
// case. An entry with a capital letter in it would never be found.
constexpr std::array kFaces{
    FaceMapping{"courier new", kMono},     FaceMapping{"courier", kMono},
    FaceMapping{"fixedsys", kMono},        FaceMapping{"terminal", kMono},
    FaceMapping{"lucida console", kMono},  FaceMapping{"consolas", kMono},
    FaceMapping{"monospace", kMono},       FaceMapping{"arial", kSans},
    FaceMapping{"helvetica", kSans},       FaceMapping{"ms sans serif", kSans},
    FaceMapping{"ms shell dlg", kSans},    FaceMapping{"ms shell dlg 2", kSans},
    FaceMapping{"microsoft sans serif", kSans}, FaceMapping{"tahoma", kSans},
    FaceMapping{"verdana", kSans},         FaceMapping{"system", kSans},
    FaceMapping{"sans-serif", kSans},      FaceMapping{"times new roman", kSerif},
    FaceMapping{"times", kSerif},          FaceMapping{"ms serif", kSerif},
    FaceMapping{"serif", kSerif},
};

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string mappedFace(const std::string& face, bool fixedPitch) {
  // An empty name has no key to look up, so the pitch flag alone decides. For a named face the
  // flag plays no part.
  if (face.empty()) return std::string(fixedPitch ? kMono : kSans);
  const std::string key = lowerCase(face);
  for (const auto& m : kFaces) {
    if (m.requested == key) return std::string(m.installed);
  }
  // An unlisted name goes back with its own spelling, not the lowered key: "Courier New" becomes
  // "Liberation Mono", while "Georgia" stays "Georgia".
  return face;
}

}  // namespace platform
