#include "history.h"

namespace vorrel {

void setHistory(orv::item_header& item, const char* code, const std::string& path) {
    std::string text = std::string("Vorrel/") + code + "(file=" + path + ")";
    if (text.size() >= sizeof item.history) text.resize(sizeof item.history - 1);
    orv::orvsettext(item.history, text);
}

}  // namespace vorrel
