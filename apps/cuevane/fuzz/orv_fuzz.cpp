// cuevane's ORV recording reader on arbitrary bytes written as a temporary ORV data file, followed
// by what the document does with a recording it read: the rows of the mark list (from the stored
// index) and the index records they would be saved as.
#include <cstdint>
#include <cstdlib>

#include "fuzzwork.h"
#include "indexfile.h"
#include "marklist.h"
#include "orvrecording.h"

using namespace cuevane;

namespace {
[[noreturn]] void unwind(int) { throw orvfuzz::FatalUnwind{}; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orvfuzz::writeInput(data, size);
  // cuevane's own library settings, with a fatal error unwinding to here instead of ending the run.
  orv::orvconfig config = orv::orvconfig::cuevane();
  config.fatalexit = unwind;
  config.quietupdate = true;
  orv::orvsetconfig(config);
  try {
    Recording recording;
    const ReadStatus status = readOrvFile(path, recording);
    if (status == ReadStatus::Ok) {
      if (recording.format.channels != 1 || recording.format.bitsPerSample != 16 || !recording.format.usable() ||
          recording.samples.size() % 2 != 0)
        std::abort();  // only speech the replay engine can take is accepted
      MarkList rows;
      rows.fill(recording);
      for (std::size_t i = 0; i < rows.size(); ++i) rows.timeOf(i);
      indexRecords(rows);
    } else if (readMessage(status, path).empty()) {
      std::abort();
    }
  } catch (const orvfuzz::FatalUnwind&) {
  }
  orvfuzz::cleanup();
  return 0;
}
