// vffont: converts a Hershey .jhf face into the suite's vector-font text (.vf), or into a C++
// source file holding that text for the plotting library's built-in font.
//
//   vffont FACE.jhf OUT.vf
//   vffont --builtin FACE.jhf OUT.cpp SYMBOL
//
// Glyphs are numbered from character code 32 (the order of the ASCII faces); the built-in
// font keeps the 95 printable codes 32 to 126.

#include <cstdio>
#include <sstream>
#include <string>

#include "hershey.h"
#include "platform/filereplace.h"
#include "platform/plainfile.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vffont FACE.jhf OUT.vf\n       vffont --builtin FACE.jhf OUT.cpp SYMBOL\n");
    return 2;
}

// The largest Hershey face of the package is about 100 KB; a file much larger is no face.
constexpr std::size_t kMaxFaceBytes = 16u << 20;

}  // namespace

int main(int argc, char** argv) {
    bool builtin = argc == 5 && std::string(argv[1]) == "--builtin";
    if (!builtin && argc != 3) return usage();
    const std::string input = argv[builtin ? 2 : 1];
    const std::string output = argv[builtin ? 3 : 2];

    // Only a plain file: a folder would read as an empty face, a FIFO would wait for a writer.
    std::string face;
    switch (platform::readPlainFile(input, kMaxFaceBytes, face)) {
    case platform::PlainFileRead::Read:
        break;
    case platform::PlainFileRead::CannotOpen:
        std::fprintf(stderr, "vffont: cannot open %s\n", input.c_str());
        return 1;
    case platform::PlainFileRead::NotPlain:
        std::fprintf(stderr, "vffont: %s: not a plain file\n", input.c_str());
        return 1;
    case platform::PlainFileRead::TooLarge:
        std::fprintf(stderr, "vffont: %s: larger than %zu bytes\n", input.c_str(), kMaxFaceBytes);
        return 1;
    case platform::PlainFileRead::ReadError:
        std::fprintf(stderr, "vffont: %s: read error\n", input.c_str());
        return 1;
    }
    std::istringstream in(face);
    std::string error;
    auto glyphs = vffont::readHershey(in, error);
    if (!glyphs) {
        std::fprintf(stderr, "vffont: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    std::ostringstream font;
    int skipped = 0;
    vffont::writeVectorFont(font, *glyphs, 32, builtin ? 126 : 255, skipped);
    if (skipped > 0 && !builtin)
        std::fprintf(stderr, "vffont: %s: %d glyphs left out (beyond code 255 or outside the format)\n",
                     input.c_str(), skipped);

    std::string text = font.str();
    if (builtin) {
        std::ostringstream src;
        vffont::writeBuiltinSource(src, text, argv[4]);
        text = src.str();
    }
    // Old-or-new, so that a failed run (a full disk) never leaves half a font.
    error.clear();
    if (!platform::replaceFile(output, text, &error)) {
        std::fprintf(stderr, "vffont: cannot write %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
