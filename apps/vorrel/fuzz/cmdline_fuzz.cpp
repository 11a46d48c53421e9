// vorrel's command-line parser on arbitrary argument lists (the input split at line ends). A run
// that names item specifications then opens a small valid ORV recording with them, as the program
// would open the named file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commandline.h"
#include "fixtures.h"
#include "fuzzwork.h"
#include "openandanalyse.h"

using namespace vorrel;

namespace {

// The bytes of an ORV file with one item of each kind, made once.
const std::vector<std::uint8_t>& recordingBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    const std::string path = orvfuzz::workdir() + "/made.orv";
    const auto lx = test::lxCycles({100, 104}, 600);
    const auto sp = test::sine(120, 10000, 600, 6000);
    test::writeOrv(path, sp, lx, {10000, 10400, 9900}, 10000);
    std::vector<std::uint8_t> made = test::readBytes(path);
    orvfuzz::cleanup();
    return made;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) args.push_back(current);

  const CommandLine cl = parseCommandLine(args);
  switch (cl.action) {
  case CommandLine::Action::Fail:
    if (cl.error.empty()) std::abort();  // a refusal always says why
    break;
  case CommandLine::Action::Banner:
    bannerText();
    break;
  case CommandLine::Action::Run:
    if (!cl.file.empty()) {
      const auto& bytes = recordingBytes();
      vorrelfuzz::openAndAnalyse(orvfuzz::writeInput(bytes.data(), bytes.size()), cl.specs);
      orvfuzz::cleanup();
    }
    break;
  }
  return 0;
}
