// Writer probe for wav's whole-file writer (wavgen::writeWav: the wavgen tool, the demo sound and
// the test fixtures). See probemain.h.
//
// The file is DIR/out.wav: 20,000 16-bit samples made from TAG, read back with wavgen::readWav.
#include "probemain.h"
#include "probetag.h"

#include "wavgen/wavfile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string wavPath(const std::string& dir) { return dir + "/out.wav"; }

std::vector<std::int16_t> samples(const std::string& tag) {
  std::uint32_t x = writerprobe::tagNumber(tag);
  std::vector<std::int16_t> out(20000);
  for (std::int16_t& s : out) {
    x = x * 1664525u + 1013904223u;
    s = std::int16_t(x >> 16);
  }
  return out;
}

int write(const std::string& dir, const std::string& tag) {
  std::string error;
  if (wavgen::writeWav16(wavPath(dir), 16000, 1, samples(tag), &error)) return 0;
  std::printf("%s\n", error.c_str());
  return 1;
}

int prepare(const std::string& dir) { return write(dir, "old"); }

int save(const std::string& dir, const std::string& tag) {
  writerprobe::markSaveBegins();
  return write(dir, tag);
}

int check(const std::string& dir, const std::string& tag) {
  if (std::FILE* f = std::fopen(wavPath(dir).c_str(), "rb")) std::fclose(f);
  else return 1;
  const auto wav = wavgen::readWav(wavPath(dir));
  if (!wav || wav->format != wavgen::WavFormat{16000, 1, 16}) return 2;
  if (wav->samples16() == samples(tag)) return 0;
  return wav->frames() == 20000 ? 1 : 2;
}

const writerprobe::Writer kWriters[] = {{"wav", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) { return writerprobe::run(argc, argv, kWriters, 1); }
