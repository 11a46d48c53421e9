// zelvane: a live waterfall of the recording input. Every 64 ms a 2048-point spectrum becomes a
// row of coloured bars at the bottom of the window while the older rows scroll up in perspective.
#include "app.h"

int main(int argc, char** argv) {
  zelvane::CZelvaneApp app;
  return app.run(argc, argv);
}
