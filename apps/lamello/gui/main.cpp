// lamello: a cochlea simulator. A synthetic test signal or a WAV file through a 512-channel
// gammatone filterbank with hair-cell and excitation stages, shown in slow motion.
#include "app.h"

int main(int argc, char** argv) {
  lamello::CLamelloApp app;
  return app.run(argc, argv);
}
