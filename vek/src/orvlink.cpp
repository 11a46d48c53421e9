#include "orvlink.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fatal.h"
#include "platform/machinekeys.h"

// Until the ORV library is linked in, the same lookup order is followed here: the machine key
// of the newest ORV version, the ORVBASE variable, then the installed data directory.
std::string vekbasedir() {
    if (auto dir = platform::machineValue("SOFTWARE\\ORV\\ORV\\2.1", "BaseDir")) return *dir;
    if (const char* env = std::getenv("ORVBASE")) return env;
    return VEK_INSTALL_DATA_DIR;
}

void vekfatal(const char* message) {
    char text[1024];
    std::snprintf(text, sizeof text, "orv: %s", message);
    platform::reportFatal("ORV fatal error", text);
    std::exit(1);
}
