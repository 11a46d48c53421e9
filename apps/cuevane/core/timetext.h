#pragma once
// Times as the mark list shows them ("%.2f" seconds) and numbers read back from text, always with
// "." as the decimal point whatever the user's locale.

#include <string>
#include <string_view>

namespace cuevane {

// "%.2f" of t.
std::string formatSeconds(double t);

// The number at the start of a text (after blanks), as atof reads it; 0 when there is none.
double leadingNumber(std::string_view text);

// One line of a text index: a number, blanks, then one word (what "%lf %s" takes). False when the
// line does not hold both.
bool parseIndexLine(std::string_view line, double& time, std::string& word);

}  // namespace cuevane
