// History patterns, their captures, and item citations in histories.
#include "orvlib/search.h"

namespace orv {

namespace {

// Backtracking over "*" and argument ends is bounded by a step budget, so a pathological pattern
// gives "no match" instead of hanging the caller.
constexpr long kStepBudget = 2'000'000;
constexpr int kGaveUp = -2;

bool isDelimiter(char c) { return c == ';' || c == ',' || c == ')'; }

class Matcher {
 public:
  Matcher(std::string_view text, const orvcaptures& captures) : text_(text), captures_(captures) {}

  int match(std::string_view p, size_t t) {
    if (++steps_ > kStepBudget) return kGaveUp;
    while (true) {
      if (t >= text_.size()) {
        if (p.empty()) return 1;
        if (p[0] == '*') {
          p.remove_prefix(1);
          continue;
        }
        return 0;
      }
      if (p.empty()) return 0;
      switch (p[0]) {
        case '*': {
          const size_t more = p.find_first_not_of('*');
          if (more == std::string_view::npos) return 1;  // only stars left: they take the rest
          std::string_view rest = p.substr(more);
          // When the rest starts with a literal character, only the places holding it can match.
          int literal = -1;
          if (rest[0] != '?' && rest[0] != '%' && rest[0] != '\\') literal = static_cast<unsigned char>(rest[0]);
          if (rest[0] == '\\' && rest.size() > 1) literal = static_cast<unsigned char>(rest[1]);
          for (size_t at = t; at <= text_.size(); ++at) {
            if (literal >= 0 && (at == text_.size() || static_cast<unsigned char>(text_[at]) != literal)) continue;
            int r = match(rest, at);
            if (r != 0) return r;
          }
          return 0;
        }
        case '?':
          p.remove_prefix(1);
          ++t;
          continue;
        case '\\':
          if (p.size() < 2 || p[1] != text_[t]) return 0;
          p.remove_prefix(2);
          ++t;
          continue;
        case '%':
          return capture(p, t);
        default:
          if (p[0] != text_[t]) return 0;
          p.remove_prefix(1);
          ++t;
          continue;
      }
    }
  }

 private:
  int capture(std::string_view p, size_t t) {
    if (p.size() < 2) return -1;
    std::string* buffer = nullptr;
    if (p[1] >= '0' && p[1] <= '9')
      buffer = captures_[p[1] - '0'];
    else if (p[1] != '%')
      return -1;
    std::string_view rest = p.substr(2);
    std::string scratch;
    std::string& cap = buffer ? *buffer : scratch;
    cap.clear();
    int level = 0;
    for (size_t i = t;; ++i) {
      const bool end = i >= text_.size();
      const char c = end ? '\0' : text_[i];
      if (end || isDelimiter(c)) {
        if (level == 0) {
          std::string kept = cap;
          int r = match(rest, i);
          if (r != 0) return r;
          cap = kept;  // a failed attempt may have reused this buffer
        }
        if (end) return 0;
        cap.push_back(c);
        if (c == ')') --level;
      } else {
        cap.push_back(c);
        if (c == '(') ++level;
      }
      if (++steps_ > kStepBudget) return kGaveUp;
    }
  }

  std::string_view text_;
  const orvcaptures& captures_;
  long steps_ = 0;
};

}  // namespace

int orvmatchpattern(std::string_view pattern, std::string_view text, const orvcaptures& captures) {
  Matcher m(text, captures);
  int r = m.match(pattern, 0);
  return r == kGaveUp ? 0 : r;
}

int orvmatchhistory(std::string_view patterns, std::string_view history, const orvcaptures& captures) {
  size_t from = 0;
  while (from <= patterns.size()) {
    size_t sep = patterns.find(ORV_PATTERN_SEPARATOR, from);
    if (sep == std::string_view::npos) sep = patterns.size();
    std::string_view one = patterns.substr(from, sep - from);
    if (!one.empty())
      if (int r = orvmatchpattern(one, history, captures)) return r;
    from = sep + 1;
  }
  return 0;
}

namespace {
std::string_view leadingPart(std::string_view history) {
  size_t end = history.find_first_of(";=");
  return end == std::string_view::npos ? history : history.substr(0, end);
}
}  // namespace

int orvhistoryhasitem(std::string_view reference, std::string_view history) {
  if (reference.empty()) return 0;
  std::string_view lead = leadingPart(history);
  for (size_t at = lead.find(reference); at != std::string_view::npos; at = lead.find(reference, at + 1)) {
    if (at == 0 || (lead[at - 1] != '(' && lead[at - 1] != ',')) continue;
    if (at + reference.size() > lead.size()) continue;
    size_t after = at + reference.size();
    if (after < history.size() && isDelimiter(history[after])) return 1;
  }
  return 0;
}

std::vector<std::string> orvcitedtexts(std::string_view history) {
  std::vector<std::string> texts;
  std::string_view lead = leadingPart(history);
  for (size_t at = 1; at < lead.size(); ++at) {
    if (lead[at - 1] != '(' && lead[at - 1] != ',') continue;
    size_t end = history.find_first_of(";,)", at);
    if (end == std::string_view::npos) continue;
    if (end > lead.size()) end = lead.size();
    // A text running into the end of the leading part only counts when a delimiter follows there.
    if (end == lead.size() && (end >= history.size() || !isDelimiter(history[end]))) continue;
    texts.emplace_back(history.substr(at, end - at));
  }
  return texts;
}

}  // namespace orv
