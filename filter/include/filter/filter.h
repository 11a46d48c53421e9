#pragma once
// The filter library: Butterworth and resonator cascades. Include this for all of it.

#include "filter/cascade.h"
#include "filter/design.h"
#include "filter/resonator.h"
#include "filter/response.h"
#include "filter/run.h"
