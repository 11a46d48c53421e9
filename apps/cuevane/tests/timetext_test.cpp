#include "timetext.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace cuevane {
namespace {

TEST(TimeText, FormatsWithTwoDecimalsAndAPointWhateverTheLocale) {
  // A comma-decimal locale, built for the test where the machine has none, must not change the texts.
  test::TempDir dir;
  const std::string build = "localedef -i de_DE -f UTF-8 " + dir.file("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(build.c_str()) == 0) ::setenv("LOCPATH", dir.path().c_str(), 1);
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");  // the comma locale is really in force
  }
  EXPECT_EQ(formatSeconds(0.0), "0.00");
  EXPECT_EQ(formatSeconds(1.5), "1.50");
  EXPECT_EQ(formatSeconds(12.3399), "12.34");
  EXPECT_EQ(formatSeconds(0.005), "0.01");  // 0.005 is stored just above, as printf rounds it
  EXPECT_DOUBLE_EQ(leadingNumber("2.25"), 2.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
  ::unsetenv("LOCPATH");
}

TEST(TimeText, IndexLinesTakeANumberAndOneWord) {
  struct Case {
    const char* line;
    bool ok;
    double time;
    const char* word;
  } cases[] = {
      {"3.25\tbig dog", true, 3.25, "big"},
      {"  1.00 Start", true, 1.0, "Start"},
      {"1.5x", true, 1.5, "x"},
      {"-0.50\tA", true, -0.5, "A"},
      {"Time\tLabel", false, 0, ""},
      {"2.00", false, 0, ""},
      {"2.00   ", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    double t = 0;
    std::string word;
    EXPECT_EQ(parseIndexLine(c.line, t, word), c.ok) << c.line;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(t, c.time) << c.line;
      EXPECT_EQ(word, c.word) << c.line;
    }
  }
}

}  // namespace
}  // namespace cuevane
