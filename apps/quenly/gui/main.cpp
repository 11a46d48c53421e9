// quenly: a live pitch display of the sound input.
#include "app.h"

int main(int argc, char** argv) {
  quenly::CQuenlyApp app;
  return app.run(argc, argv);
}
