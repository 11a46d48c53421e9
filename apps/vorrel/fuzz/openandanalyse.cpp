#include "openandanalyse.h"

#include <cstdlib>

#include "analysis.h"
#include "crossplot.h"
#include "fuzzwork.h"
#include "phonetogram.h"
#include "statistics.h"
#include "title.h"

namespace vorrelfuzz {

using namespace vorrel;

void openAndAnalyse(const std::string& path, const ItemSpecs& specs) {
  try {
    Recording r;
    if (!openRecording(r, path, specs, [](const std::string&) {})) {
      if (r.hasLX() || r.hasTX() || r.hasSP()) std::abort();  // a failed open leaves nothing behind
      return;
    }
    if (!r.hasLX() && !r.hasTX()) std::abort();
    NoProgress progress;
    analyse(r, progress);
    if (!r.m_analysed) std::abort();
    noVoicedSpeech(r);
    for (int levels : {2, 16, 256}) {
      CalcCrossplot(r, levels);
      CalcPhonetogram(r, levels);
    }
    documentTitle(r);
    statisticsTable(r);
    statisticsCsv(r);
  } catch (const orvfuzz::FatalUnwind&) {
  }
}

}  // namespace vorrelfuzz
