// cuevane's WAV reader on arbitrary bytes, followed by what the document does with a recording it
// read: the rows of the mark list and the duration.
#include <cstdint>
#include <cstdlib>

#include "fuzzwork.h"
#include "marklist.h"
#include "wavreader.h"

using namespace cuevane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  Recording recording;
  const ReadStatus status = readWavFile(path, recording);
  if (status == ReadStatus::Ok) {
    // An accepted file is a format the replay engine can take.
    const WaveFormat& f = recording.format;
    if (f.channels < 1 || f.channels > 2 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || !f.usable())
      std::abort();
    MarkList rows;
    rows.fill(recording);
    for (std::size_t i = 0; i < rows.size(); ++i) rows.timeOf(i);
  } else if (readMessage(status, path).empty()) {
    std::abort();  // every failure has its message
  }
  orvfuzz::cleanup();
  return 0;
}
