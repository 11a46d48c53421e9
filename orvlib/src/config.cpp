#include "orvlib/config.h"

namespace orv {

namespace {
orvconfig g_config;
}

void orvsetconfig(const orvconfig& config) { g_config = config; }
const orvconfig& orvgetconfig() { return g_config; }

}  // namespace orv
