#include "platform/textlines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

TEST(TextLines, ReadsLfAndCrLfFromStreamsAndCFiles) {
  const std::string text = "one\r\ntwo\nthree";
  std::istringstream in(text);
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  ASSERT_NE(f, nullptr);
  for (const char* want : {"one", "two", "three"}) {
    std::string a, b;
    ASSERT_TRUE(platform::readTextLine(in, a));
    ASSERT_TRUE(platform::readTextLine(f, b));
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
  }
  std::string rest;
  EXPECT_FALSE(platform::readTextLine(in, rest));
  EXPECT_FALSE(platform::readTextLine(f, rest));
  std::fclose(f);
}

// With a limit, a line keeps its first `keep` characters and the rest of it is skipped, up to and
// with its "\n"; a "\r" within them is still dropped at the end.
TEST(TextLines, ALimitKeepsEachLinesStart) {
  const std::string text = "abcdef\r\nab\r\nabc\nabcd";
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  ASSERT_NE(f, nullptr);
  for (const char* want : {"abc", "ab", "abc", "abc"}) {
    std::string line;
    ASSERT_TRUE(platform::readTextLine(f, line, 3));
    EXPECT_EQ(line, want);
  }
  std::string rest;
  EXPECT_FALSE(platform::readTextLine(f, rest, 3));
  std::fclose(f);
}
