// Writes cuevane's fuzz seeds into <dir>/orv and <dir>/index: valid files of each kind, made by the
// test fixtures and by cuevane's own index writers. (WAV seeds belong to the shared reader's fuzzers.)
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "indexfile.h"
#include "marklist.h"

using namespace cuevane;

namespace {

std::vector<std::int16_t> tone(int count) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(8000 * std::sin(i * 0.3));
  return s;
}

MarkList someMarks() {
  MarkList rows;
  rows.append(0.0, "Start");
  rows.append(0.01, "vowel");
  rows.append(0.02, "End");
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  for (const char* sub : {"orv", "index"}) std::filesystem::create_directories(dir + "/" + sub);
  ::setenv("ORVBASE", dir.c_str(), 1);  // the library keeps its id file there, outside the corpora
  orv::orvsetconfig(orv::orvconfig::cuevane());

  const std::string orvPath = dir + "/orv/speech.orv";
  std::filesystem::remove(orvPath);
  if (!test::addSpeech(orvPath, tone(200), 0.0001)) return 1;
  if (saveOrvIndex(orvPath, dir + "/speech.wav", someMarks()) != SaveStatus::Saved) return 1;

  if (saveTextIndex(dir + "/index/marks.txt", someMarks()) != SaveStatus::Saved) return 1;
  return 0;
}
