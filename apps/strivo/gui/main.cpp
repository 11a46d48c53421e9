// strivo: a live scrolling spectrogram of the recording input, one pixel column per frame, with a
// 5000-frame history to look back through while paused.
#include "app.h"

int main(int argc, char** argv) {
  strivo::CStrivoApp app;
  return app.run(argc, argv);
}
