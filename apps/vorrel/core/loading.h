#pragma once
// Opening a recording: an ORV data file (its SP, LX and TX items, chosen by the item
// specifications) or a WAV file, told apart by their first four bytes.
//
// The document calls openRecording from its open; on success the caller runs analyse(). Every
// message goes through `warn` (the document shows each as a warning box). A failed open leaves the
// recording empty with m_path set to the path. An item that cannot be read, or whose header claims
// more frames than it holds, is dropped alone with "Read error on <path>".
#include "recording.h"
#include "wavrecording.h"

#include <string>

namespace vorrel {

// Match texts for orvfinditem, per item type; "0" selects the last item of its type.
struct ItemSpecs {
    std::string sp = "0", lx = "0", tx = "0";
};

bool openRecording(Recording& r, const std::string& path, const ItemSpecs& specs, const Warn& warn);

}  // namespace vorrel
