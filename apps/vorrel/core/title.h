#pragma once
// The window title of a document: "Unknown" before any file, the file name alone for WAV files,
// otherwise the file name with the item numbers ("%d.%02d") of the items present.
#include "recording.h"

#include <string>

namespace vorrel {

std::string documentTitle(const Recording& r);
// "%d.%02d" of an item header's datatype and subtype.
std::string itemNumber(const orv::item_header& h);

}  // namespace vorrel
