#pragma once
// Speech endpoint detector: looks at 16-bit samples in overlapping frames and tells, frame by
// frame, whether the talker is still silent, has started, is speaking, may have stopped or has
// stopped. It measures the background noise from the first four frames, then compares each
// frame's RMS and zero-crossing count with thresholds derived from that noise.
//
// Lifecycle: epinit(rate) starts a run (settings and the one static state record); the recorder
// then calls epdetect on each frame of epframelength() samples, epstep() samples apart, from the
// thread that delivers the sound. Only one run at a time.

namespace sigclass {

// Results of epdetect.
enum EndpointCode {
    kEpBackToSilence = 1,  // discard everything before this frame
    kEpSilence = 2,        // silence, or still measuring the noise
    kEpCarryOn = 3,
    kEpPossibleEnd = 4,    // the utterance may end two frames after this one
    kEpEnd = 5,            // the utterance has ended
    kEpResumed = 6,        // speech resumed after a possible end
    kEpTooNoisy = 7,       // background noise too loud
};

void epinit(double rate);
// Samples in one analysis frame (0.1 s) and between frame starts (0.05 s) for the last epinit.
int epframelength();
int epstep();

// Analyses one frame of epframelength() samples and returns an EndpointCode.
int epdetect(const short* frame);

// The steps of epdetect, open for tests: the current frame's RMS and zero crossings (history
// entry 0, and the noise mean while the history is empty); starting and updating the noise mean.
void epframe(const short* frame);
void epnoisestart();
void epnoiseupdate();

// What the detector holds, for tests and diagnostics.
struct EndpointView {
    int state;           // 0 measuring noise, 1 silence, 2 onset, 3 speech, 4 possible end
    double rms;          // current frame
    int crossings;       // current frame
    double noisemean;
    double noiselevel;
    double threshold;
    double endthreshold;
};
EndpointView epview();

}  // namespace sigclass
