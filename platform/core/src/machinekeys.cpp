#include "platform/machinekeys.h"

#include "platform/textlines.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string normaliseKey(std::string key) {
  for (char& c : key)
    if (c == '/') c = '\\';
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return lower(key);
}

struct Entry {
  std::string section;  // as written
  std::string name;
  std::string value;
};

// Reads the file into (section, name, value) rows; sections with no values appear with an empty name.
std::vector<Entry> readAll() {
  std::vector<Entry> rows;
  std::ifstream in(machineKeyFile(), std::ios::binary);
  if (!in) return rows;
  std::string line, section;
  while (readTextLine(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = trim(t.substr(1, t.size() - 2));
      rows.push_back({section, {}, {}});
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    rows.push_back({section, trim(t.substr(0, eq)), trim(t.substr(eq + 1))});
  }
  return rows;
}

}  // namespace

std::string machineKeyFile() {
  if (const char* env = std::getenv("ORV_MACHINE_KEYS"); env && *env) return env;
  return "/etc/orvane/machine.conf";
}

std::vector<std::string> machineSubkeys(const std::string& key) {
  const std::string prefix = normaliseKey(key) + "\\";
  std::vector<std::string> out;
  for (const Entry& e : readAll()) {
    std::string s = normaliseKey(e.section);
    if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = e.section.substr(prefix.size());
    rest = rest.substr(0, rest.find_first_of("\\/"));
    bool seen = false;
    for (const auto& o : out) seen = seen || lower(o) == lower(rest);
    if (!seen && !rest.empty()) out.push_back(rest);
  }
  return out;
}

std::optional<std::string> machineValue(const std::string& key, const std::string& name) {
  const std::string k = normaliseKey(key), n = lower(name);
  std::optional<std::string> found;
  for (const Entry& e : readAll())
    if (!e.name.empty() && normaliseKey(e.section) == k && lower(e.name) == n) found = e.value;
  return found;
}

}  // namespace platform
