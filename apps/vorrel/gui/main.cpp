#include "app.h"

int main(int argc, char** argv) {
    vorrel::CVorrelApp app;
    return app.run(argc, argv);
}
