// Writes vorrel's fuzz seeds: <dir>/load (WAV and ORV recordings) and <dir>/cmdline (argument
// lists, one argument per line).
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"

using namespace vorrel;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  for (const char* sub : {"load", "cmdline"}) std::filesystem::create_directories(dir + "/" + sub);
  ::setenv("ORVBASE", dir.c_str(), 1);  // the library keeps its id file there, outside the corpora

  const int rate = 10000;
  const auto lx = test::lxCycles({100, 102, 98}, 1200);
  const auto sp = test::sine(150, rate, 1200, 8000);
  std::vector<std::int16_t> pair;
  for (std::size_t i = 0; i < lx.size(); ++i) {
    pair.push_back(sp[i]);
    pair.push_back(lx[i]);
  }
  test::writeWav(dir + "/load/stereo.wav", {.channels = 2, .rate = rate}, test::pcm16(pair));

  std::filesystem::remove(dir + "/load/items.orv");
  test::writeOrv(dir + "/load/items.orv", sp, lx, {10000, 9800, 10200, 10000}, rate);
  std::filesystem::remove(dir + "/load/periods.orv");
  test::writeOrv(dir + "/load/periods.orv", {}, {}, {5000, 5100, 4900, 7000, 5000}, rate);

  std::ofstream(dir + "/cmdline/specs.txt") << "-i\n1.01\n-i2.03\n3.0\n-D\nx.orv";
  std::ofstream(dir + "/cmdline/banner.txt") << "-I\nfile.orv";
  return 0;
}
