// tarvix: the signals-and-systems workbench.
#include "app.h"

int main(int argc, char** argv)
{
    tarvix::CTarvixApp app;
    return app.run(argc, argv);
}
