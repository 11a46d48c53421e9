#include "orvlink.h"

#include "orvlib/files.h"

std::string vekbasedir() { return orv::orvbasedir(); }

void vekfatal(const char* message) { orv::error("%s", message); }
