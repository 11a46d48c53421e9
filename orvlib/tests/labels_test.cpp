// Label dictionaries and specifications that name labels.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace orv;
using namespace orvtest;

namespace {

constexpr long kBuilt = 1'700'000'000;
const std::string ESC = "\x1b";

// A labels file: header, sorted index lines of `width` characters, then the patterns.
std::string labelsFile(const std::vector<std::pair<std::string, std::string>>& entries, int width = 24,
                       long time = kBuilt) {
  char header[128];
  std::snprintf(header, sizeof header, "#vintek %ld 0 0 0 %%7d %%7d %d\n", time, width);
  const long headerSize = static_cast<long>(std::strlen(header)) - 6 + 14;  // two %7d become 7 digits each
  const long start = headerSize;
  const long end = start + static_cast<long>(entries.size()) * (width + 1);
  std::string index, data;
  for (const auto& [key, pattern] : entries) {
    char line[300];
    std::snprintf(line, sizeof line, " %7ld%s", end + static_cast<long>(data.size()), key.c_str());
    std::string l(line);
    l.resize(width, '#');
    index += l + "\n";
    data += pattern + ":";
  }
  char filled[128];
  std::snprintf(filled, sizeof filled, header, static_cast<int>(start), static_cast<int>(end));
  return std::string(filled) + index + data;
}

void setTimes(const std::string& path, long mtime) {
  struct utimbuf t{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
  ::utime(path.c_str(), &t);
}

class OrvLabels : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string file = dir.path("labels");
  void SetUp() override {
    writeFile(file, labelsFile({{"ANcues", "cuevane(*"},
                                {"SPaa", "p1"},
                                {"SPvowel", "rec(v=a)"},
                                {"SPvowel", "rec(v=e)"},
                                {"SPvowel", "rec(v=i)"},
                                {"SPzz", "p9"}}));
    setTimes(file, kBuilt);
  }
};

TEST_F(OrvLabels, LookupInOneFile) {
  struct Case {
    const char* label;
    std::optional<std::string> result;
  } cases[] = {
      {"SPvowel", "rec(v=a)" + ESC + "rec(v=e)" + ESC + "rec(v=i)" + ESC},
      {"ANcues", "cuevane(*" + ESC},  // the key of line 0
      {"SPzz", "p9" + ESC},           // the last line
      {"SPvowe", std::nullopt},
      {"SPvowels", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(lab_match(file, c.label), c.result) << c.label;
  EXPECT_EQ(lab_match(dir.path("absent"), "SPaa"), std::nullopt);
}

TEST_F(OrvLabels, FilesTouchedAfterTheirIndexAreOutOfDate) {
  setTimes(file, kBuilt + 5);
  EXPECT_EQ(lab_match(file, "SPaa"), "p1" + ESC);
  setTimes(file, kBuilt + 6);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(lab_match(file, "SPaa"), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lab_match: out of date labels file '" + file + "'\nfile=1700000006 time=1700000005\n");
}

TEST_F(OrvLabels, BadFilesAreRefusedWithAMessage) {
  const std::string good = labelsFile({{"SPaa", "p1"}});
  std::string shortLines = good;
  shortLines.replace(shortLines.find("      69SPaa"), 24, "   69\n" + std::string(18, '#'));
  const std::string cases[] = {
      "#vintek 1 2 3\n",
      "not a labels file\n",
      "#vintek 1700000000 0 0 0 40 30 24\n",     // end before start
      "#vintek 1700000000 0 0 0 35 9000 24\n",   // beyond the file
      "#vintek 1700000000 0 0 0 35 60 -1\n" + std::string(40, ' '),  // width -1
      "#vintek 1700000000 0 0 0 35 336 300\n" + std::string(400, ' '),
      "#vintek 1700000000 0 0 0 35 61 24\n" + std::string(40, ' '),  // not whole lines
      shortLines,
  };
  for (const std::string& text : cases) {
    writeFile(file, text);
    setTimes(file, kBuilt);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(lab_match(file, "SPaa"), std::nullopt) << text;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "lab_match: bad labels file '" + file + "'\n") << text;
  }
}

TEST_F(OrvLabels, EnvironmentListsSeveralFiles) {
  const std::string second = dir.path("labels2");
  writeFile(second, labelsFile({{"SPvowel", "more(v=o)"}}));
  setTimes(second, kBuilt);
  setenv("ORVLABEL", (file + ";" + dir.path("absent") + ";" + second).c_str(), 1);
  EXPECT_EQ(lab_lookup("SPvowel"),
            "rec(v=a)" + ESC + "rec(v=e)" + ESC + "rec(v=i)" + ESC + "more(v=o)" + ESC);
  EXPECT_EQ(lab_lookup("SPnone"), std::nullopt);
  unsetenv("ORVLABEL");
}

TEST_F(OrvLabels, ResultsAreCutAt999Characters) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 6; ++i) entries.emplace_back("SPbig", std::string(200, static_cast<char>('a' + i)));
  writeFile(file, labelsFile(entries));
  setTimes(file, kBuilt);
  auto found = lab_match(file, "SPbig");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size(), 999u);
  EXPECT_EQ(found->substr(0, 201), std::string(200, 'a') + ESC);
}

TEST_F(OrvLabels, SpecificationsNameLabelsUnderTheBaseDirectory) {
  std::filesystem::create_directories(dir.path("data"));
  std::filesystem::rename(file, dir.path("data/labels"));
  setTimes(dir.path("data/labels"), kBuilt);
  int type;
  std::string match;
  ASSERT_EQ(orvparseitem("spvowel", type, match), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(match, "rec(v=a)" + ESC + "rec(v=e)" + ESC + "rec(v=i)" + ESC);
  EXPECT_EQ(orvparseitem("SPnothing", type, match), 1);

  // A label's patterns select an item of the file.
  Item a, b;
  a.history = "rec(v=u)";
  b.history = "rec(v=e)";
  b.number = 2;
  writeFile(dir.path("x.orv"), orvFile({a, b}));
  int fd = orvopenfile(dir.path("x.orv"), "r", nullptr);
  item_header item;
  ASSERT_EQ(orvfinditem(fd, type, match, &item), 1);
  EXPECT_EQ(item.subtype, 2);
  orvclosefile(fd);
}

}  // namespace
