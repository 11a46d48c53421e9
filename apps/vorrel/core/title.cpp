#include "title.h"

#include <cstdio>

namespace vorrel {

std::string itemNumber(const orv::item_header& h) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", h.datatype, h.subtype);
    return text;
}

std::string documentTitle(const Recording& r) {
    const std::string& path = r.m_path;
    if (path.empty()) return "Unknown";
    // A backslash is an ordinary file-name character here: names end at the last slash.
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.find(".wav") != std::string::npos) return name;
    const bool sp = r.hasSP(), lx = r.hasLX(), tx = r.hasTX();
    if (!tx) return name;
    if (sp && lx) return name + " (" + itemNumber(r.m_sphdr) + "," + itemNumber(r.m_lxhdr) + "," + itemNumber(r.m_txhdr) + ")";
    if (lx) return name + " (" + itemNumber(r.m_lxhdr) + "," + itemNumber(r.m_txhdr) + ")";
    if (sp) return name + " (" + itemNumber(r.m_sphdr) + "," + itemNumber(r.m_txhdr) + ")";
    return name + " (" + itemNumber(r.m_txhdr) + ")";
}

}  // namespace vorrel
