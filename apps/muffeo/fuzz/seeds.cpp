// Writes muffeo's fuzz seeds into <dir>: small WAV files of the kind the reader takes and of the
// kinds it refuses with a message.
#include <string>
#include <vector>

#include "wavgen/wavfile.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  const std::vector<std::int16_t> samples = {0, 1000, -2000, 3, -3, 32767, -32768, 12};
  bool ok = wavgen::writeWav16(dir + "/stereo.wav", 44100, 2, samples);
  ok = wavgen::writeWav16(dir + "/mono.wav", 44100, 1, samples) && ok;
  ok = wavgen::writeWav16(dir + "/rate.wav", 22050, 1, samples) && ok;
  ok = wavgen::writeWav8(dir + "/bits.wav", 44100, 1, {0, 128, 255}) && ok;
  return ok ? 0 : 1;
}
