// muffeo: a hearing-loss simulator. Speech, music and background noise, switched on and off
// independently, are replayed through simulated losses of level, of the higher frequencies and of
// frequency resolution, with the Bark-band spectrum of what is heard.
#include "app.h"

int main(int argc, char** argv)
{
    muffeo::CMuffeoApp app;
    return app.run(argc, argv);
}
