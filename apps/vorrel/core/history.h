#pragma once
// The processing history vorrel writes into the items it makes: "Vorrel/<code>(file=<path>)",
// cut to fit the 255 characters of the header's history field.
#include "orvlib/format.h"

#include <string>

namespace vorrel {

void setHistory(orv::item_header& item, const char* code, const std::string& path);

}  // namespace vorrel
