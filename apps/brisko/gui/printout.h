#pragma once
// brisko's printed page: a title, the waveform of the last buffer in a box across the top fifth, a
// plain power spectrum of the left channel in a box below it (no smoothing, whatever the analysis
// pane shows), axis labels, a version line and the print date.
//
// Lifecycle: the views' print commands hand drawPrintout() to the platform's print job or preview
// as the page routine; it is called once per page drawn, on the user-interface thread, and computes
// everything afresh from the document's sample arrays.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/dc.h"
#include "platform/printpage.h"
#include "settings.h"

namespace brisko {

struct PrintoutData {
  Settings settings;
  const std::int16_t* left = nullptr;   // FFTSize samples each
  const std::int16_t* right = nullptr;
  std::string title;
  std::time_t printedAt = 0;
};

void drawPrintout(platform::DC& dc, const platform::PageInfo& page, const PrintoutData& data);

// "Thu Dec 17 06:09:30 2026": the classic 24-character local date and time, no line break.
std::string printedDateText(std::time_t when);

}  // namespace brisko
