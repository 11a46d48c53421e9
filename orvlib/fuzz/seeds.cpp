// Writes the seed corpus of the ORV fuzz targets: valid data files of both byte orders.
//   orvlib_fuzz_seeds DIRECTORY
#include "orvfixtures.h"

#include <cstdio>
#include <filesystem>

using namespace orvtest;

namespace {

std::vector<Item> items(bool big) {
  std::vector<Item> out;
  Item sp;
  sp.history = "rec(in=mic,rate=16000)";
  std::vector<int16_t> samples;
  for (int i = 0; i < 300; ++i) samples.push_back(static_cast<int16_t>(i * 97));
  sp.numframes = 300;
  sp.data = samples16(samples, big);
  out.push_back(sp);

  Item an;
  an.type = 5;
  an.history = "cuevane(file=f.wav,type=index)";
  an.datasize = 1;
  an.framesize = -1;
  an.numframes = 3;
  an.data = annotation(10, 5, "a", big) + annotation(20, 5, "bb", big) + annotation(30, 5, "ccc", big);
  out.push_back(an);

  Item tx;
  tx.type = 3;
  tx.history = "tx(1.01)";
  tx.datasize = 4;
  tx.numframes = 4;
  Bytes txData{big, {}};
  tx.data = txData.i32(100).i32(200).i32(300).i32(400).data;
  out.push_back(tx);

  Item di;
  di.type = 9;
  di.history = "disp(5.01)";
  di.datasize = 4;
  di.framesize = 4;
  di.numframes = 2;
  Bytes diData{big, {}};
  di.data = diData.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).data;
  out.push_back(di);

  Item raw;
  raw.number = 2;
  raw.history = "link(raw)";
  raw.numframes = 500;
  raw.datapresent = 2;
  raw.data = linkHeader("raw.bin", 0, 0, 0, 0, 1, 0, 1, 3, 1);
  out.push_back(raw);

  Item linked = raw;
  linked.number = 3;
  linked.history = "link(orv)";
  linked.numframes = 200;
  linked.data = linkHeader("fuzz.orv", 1, 1, 1, 2);
  out.push_back(linked);

  Item blank;
  blank.type = -5;
  blank.number = 2;
  blank.history = "cuevane(file=g.wav,type=index)";
  blank.datapresent = 0;
  out.push_back(blank);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvlib_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  writeFile((dir / "little.orv").string(), orvFile(items(false), false));
  writeFile((dir / "big.orv").string(), orvFile(items(true), true));
  writeFile((dir / "empty.orv").string(), orvFile({}, false));
  std::vector<Item> first = items(false);
  first.resize(2);
  writeFile((dir / "short.orv").string(), orvFile(first, false));
  return 0;
}
