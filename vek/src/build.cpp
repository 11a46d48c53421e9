#include "vek/build.h"

namespace {
vekbuild chosen = vekbuild::current;
}

void vekusebuild(vekbuild build) { chosen = build; }
vekbuild vekcurrentbuild() { return chosen; }
