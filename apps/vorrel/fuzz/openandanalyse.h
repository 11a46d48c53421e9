#pragma once
// What vorrel does with a file it is asked to open, for the fuzz targets: open it with the given
// item specifications and, when that succeeds, analyse it and compute everything the panels, the
// title and the statistics show. Aborts when an accepted recording breaks the loader's promises.
#include <string>

#include "loading.h"

namespace vorrelfuzz {

void openAndAnalyse(const std::string& path, const vorrel::ItemSpecs& specs);

}  // namespace vorrelfuzz
