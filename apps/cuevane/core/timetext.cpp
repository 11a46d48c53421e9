/*
 * Formats seconds with two decimals and parses numbers back through to_chars and from_chars, which
 * ignore the locale. Both parsers share readNumber, which skips blanks, takes the sign itself and
 * moves the position past the number, so that parseIndexLine can go on to the word.
 */
#include "timetext.h"

#include <cctype>
#include <charconv>

namespace cuevane {

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Parses a number at text[pos...] (an optional sign, then what from_chars reads); advances pos.
bool readNumber(std::string_view text, std::size_t& pos, double& value) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  std::size_t start = pos;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  // from_chars accepts a minus of its own, so without this test "+-1" would pass as -1.
  if (start < text.size() && text[start] == '-') return false;  // "--1" is no number
  double v = 0.0;
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), v);
  if (result.ec != std::errc()) return false;
  value = negative ? -v : v;
  pos = static_cast<std::size_t>(result.ptr - text.data());
  return true;
}

}  // namespace

std::string formatSeconds(double t) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, t, std::chars_format::fixed, 2);
  // A number too long for the buffer, such as 1e70 with its 71 digits, becomes "0.00".
  if (result.ec != std::errc()) return "0.00";
  return std::string(buffer, result.ptr);
}

double leadingNumber(std::string_view text) {
  std::size_t pos = 0;
  double value = 0.0;
  return readNumber(text, pos, value) ? value : 0.0;
}

bool parseIndexLine(std::string_view line, double& time, std::string& word) {
  std::size_t pos = 0;
  double value = 0.0;
  if (!readNumber(line, pos, value)) return false;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  std::size_t end = pos;
  while (end < line.size() && !isBlank(line[end])) ++end;
  if (end == pos) return false;
  // Both outputs are set only here, so a refused line leaves them untouched. "0.50 vowel x" gives
  // 0.5 and "vowel"; the rest is ignored.
  time = value;
  word.assign(line.substr(pos, end - pos));
  return true;
}

}  // namespace cuevane
