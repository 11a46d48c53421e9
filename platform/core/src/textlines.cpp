#include "platform/textlines.h"

namespace platform {
namespace {
void dropCarriageReturn(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}
}  // namespace

bool readTextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  dropCarriageReturn(line);
  return true;
}

bool readTextLine(std::FILE* in, std::string& line, std::size_t keep) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < keep) line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  dropCarriageReturn(line);
  return true;
}

}  // namespace platform
