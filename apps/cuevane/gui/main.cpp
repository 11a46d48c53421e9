// cuevane: an audio indexer. Open a WAV or ORV recording, replay it, mark labelled times with
// letter keys while listening, and save the marks as an index.
#include "app.h"

int main(int argc, char** argv) {
  cuevane::CcuevaneApp app;
  return app.run(argc, argv);
}
