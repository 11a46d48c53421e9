// Replaying and recording WaveShort signals on the default audio devices.

#include <cstdio>

#include "sigclass/audio.h"
#include "sigclass/orvbridge.h"

namespace sigclass {

int ORVReplay(const WaveShort& signal) {
    if (dacopen(nullptr) < 0) return -1;
    // Replay only reads the samples.
    dacplay(const_cast<short*>(signal.Data()), signal.Length(), signal.Rate(), 16, 1, 1);
    dacclose(0);
    return 0;
}

int ORVRecord(WaveShort& signal) {
    std::fputs("In ORVRecord\n", stdout);
    if (adcopen(nullptr) < 0) return -1;
    std::fputs("Recording ... ", stdout);
    std::fflush(stdout);
    const int recorded = adcrecord(signal.Data(), signal.Length(), signal.Rate(), 1, 0);
    signal.SetRecorded(recorded, adcrecordedrate());
    adcclose(0);
    std::fputs("Done.\n", stdout);
    return signal.Length();
}

}  // namespace sigclass
