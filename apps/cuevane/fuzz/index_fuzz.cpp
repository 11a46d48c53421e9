// cuevane's text index reader on arbitrary bytes, followed by what Open Index leads to: the rows'
// times read back and the records a save would write.
#include <cstdint>
#include <cstdlib>

#include "fuzzwork.h"
#include "indexfile.h"
#include "marklist.h"

using namespace cuevane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  MarkList rows;
  if (!loadTextIndex(path, rows)) std::abort();  // the file is there: it must open
  for (std::size_t i = 0; i < rows.size(); ++i) rows.timeOf(i);
  indexRecords(rows);
  rows.insertMark("fuzz", 0.5);
  orvfuzz::cleanup();
  return 0;
}
