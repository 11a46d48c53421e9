// vorrel's WAV reader on arbitrary bytes, then the analysis the document runs on what it read.
#include <cstdint>
#include <cstdlib>

#include "analysis.h"
#include "fuzzwork.h"
#include "wavread.h"

using namespace vorrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  try {
    Recording r;
    if (ReadWavFile(r, path, [](const std::string&) {})) {
      if (!r.hasLX() || r.m_lx->size() != static_cast<std::size_t>(r.m_lxhdr.numframes)) std::abort();
      NoProgress progress;
      analyse(r, progress);
    }
  } catch (const orvfuzz::FatalUnwind&) {
  }
  orvfuzz::cleanup();
  return 0;
}
