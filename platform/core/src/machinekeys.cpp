#include "platform/machinekeys.h"

#include "platform/plainfile.h"
#include "platform/textlines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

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

// Says once (until the next different complaint) why the key file holds no keys.
void warn(const std::string& message) {
  static std::mutex lock;
  static std::string last;
  const std::lock_guard<std::mutex> guard(lock);
  if (message == last) return;
  last = message;
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

// The whole key file, or nothing when it is missing or unreadable. Only a regular file of at most
// kMaxMachineKeyFileBytes is read: anything else (a device that never ends, a FIFO without a
// writer, a folder, a file too large to be a key file) is refused with a warning, without waiting.
std::optional<std::string> readKeyFile() {
  const std::string path = machineKeyFile();
  std::string text;
  switch (readPlainFile(path, kMaxMachineKeyFileBytes, text)) {
    case PlainFileRead::Read:
      return text;
    case PlainFileRead::CannotOpen:
      return std::nullopt;  // missing or unreadable: no keys, as before
    case PlainFileRead::NotPlain:
      warn("machine keys: '" + path + "' is not a regular file; ignored");
      return std::nullopt;
    case PlainFileRead::TooLarge:
      warn("machine keys: '" + path + "' is larger than " + std::to_string(kMaxMachineKeyFileBytes) +
           " bytes; ignored");
      return std::nullopt;
    case PlainFileRead::ReadError:
      break;
  }
  warn("machine keys: cannot read '" + path + "'; ignored");
  return std::nullopt;
}

// Reads the file into (section, name, value) rows; sections with no values appear with an empty name.
std::vector<Entry> readAll() {
  std::vector<Entry> rows;
  const std::optional<std::string> text = readKeyFile();
  if (!text) return rows;
  std::istringstream in(*text);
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
