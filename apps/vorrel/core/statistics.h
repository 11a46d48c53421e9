#pragma once
// The statistics that leave the program as text: the histogram table (a tab-separated file, one
// line per bin) and the summary table (CSV lines ended by CR LF, for the clipboard).
#include "recording.h"

#include <string>

namespace vorrel {

// The proposed file name: the path with its extension replaced by ".txt" (unchanged without ".").
std::string statisticsFileName(const std::string& path);
// Header line and one line per bin, each ended by "\n".
std::string statisticsTable(const Recording& r);
// Writes statisticsTable to a file, old or new (a failure leaves an existing file as it was); the
// message for a failure ("Could not open '%s'" when no file could be made beside it,
// "Could not write '%s': <reason>" when the write, sync or rename failed), empty when written.
std::string writeStatisticsFile(const Recording& r, const std::string& path);
// The summary lines: "label","value"[,"unit"] CR LF each.
std::string statisticsCsv(const Recording& r);

}  // namespace vorrel
