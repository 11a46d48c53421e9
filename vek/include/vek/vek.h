#pragma once
// The plotting library as a whole.
#include "vek/axis.h"
#include "vek/build.h"
#include "vek/device.h"
#include "vek/graph.h"
#include "vek/image.h"
#include "vek/lines.h"
#include "vek/metafile.h"
#include "vek/text.h"
