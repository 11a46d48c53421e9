// Opening an arbitrary file as a vorrel recording (ORV or WAV, told apart by its first bytes), then
// the analysis and the crossplot and phonetogram the view computes from it.
#include <cstdint>
#include <cstdlib>

#include "fuzzwork.h"
#include "openandanalyse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  vorrelfuzz::openAndAnalyse(path, {});
  orvfuzz::cleanup();
  return 0;
}
