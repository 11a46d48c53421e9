// brisko: a real-time spectrum analyser of the sound input.
#include "app.h"

int main(int argc, char** argv) {
  brisko::CBriskoApp app;
  return app.run(argc, argv);
}
