// vffont: converts a Hershey .jhf face into the suite's vector-font text (.vf), or into a C++
// source file holding that text for the plotting library's built-in font.
//
//   vffont FACE.jhf OUT.vf
//   vffont --builtin FACE.jhf OUT.cpp SYMBOL
//
// Glyphs are numbered from character code 32 (the order of the ASCII faces); the built-in
// font keeps the 95 printable codes 32 to 126.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hershey.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vffont FACE.jhf OUT.vf\n       vffont --builtin FACE.jhf OUT.cpp SYMBOL\n");
    return 2;
}

bool writeFile(const std::string& path, const std::string& text) {
    // Write beside the target and rename, so that a failed run never leaves half a font.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out.good()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool builtin = argc == 5 && std::string(argv[1]) == "--builtin";
    if (!builtin && argc != 3) return usage();
    const std::string input = argv[builtin ? 2 : 1];
    const std::string output = argv[builtin ? 3 : 2];

    std::ifstream in(input);
    if (!in) {
        std::fprintf(stderr, "vffont: cannot open %s\n", input.c_str());
        return 1;
    }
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
    if (!writeFile(output, text)) {
        std::fprintf(stderr, "vffont: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
