// Label dictionaries and specifications that name labels.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <climits>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <filesystem>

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

// An index dated as far ahead as a header can say is never out of date: its time plus the 5 s
// allowed does not wrap round to a time before the file's.
TEST_F(OrvLabels, IndexTimesNearTheLargestAreNotOutOfDate) {
  for (long time : {LONG_MAX, LONG_MAX - 4, LONG_MAX - 5}) {
    writeFile(file, labelsFile({{"SPaa", "p1"}}, 24, time));
    setTimes(file, kBuilt);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(lab_match(file, "SPaa"), "p1" + ESC) << time;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << time;
  }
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
      "#vintek 1700000000 0 0 0 35 61 24\n" + std::string(40, ' '),  // a line without a data offset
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

// In a child process (the lookup of a special file must not wait on it, and a wait that never
// ends is cut after 20 s): looks `label` up as `how` says and exits 0 when nothing was found,
// 2 when something was.
[[noreturn]] void lookUpAndExit(const std::string& how, const std::string& path, const std::string& label) {
  ::alarm(20);
  std::optional<std::string> found;
  if (how == "lab_match") {
    found = lab_match(path, label);
  } else if (how == "ORVLABEL") {
    setenv("ORVLABEL", path.c_str(), 1);
    found = lab_lookup(label);
  } else {
    int type;
    std::string match;
    found = orvparseitem(label, type, match) == 0 ? std::optional<std::string>(match) : std::nullopt;
  }
  std::fflush(stderr);
  std::_Exit(found ? 2 : 0);
}

// Special files in the place of a labels file, named directly, by ORVLABEL and as the base
// directory's data/labels: refused at once, with the bad-file message when they could be opened.
TEST_F(OrvLabels, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string fifo = dir.path("fifo"), socketPath = dir.path("socket"), folder = dir.path("folder"),
                    linkToFifo = dir.path("link");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink(fifo, linkToFifo);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(sock, 1), 0);
  // A FIFO that has a writer (this process) but never any data.
  const std::string fedFifo = dir.path("fedfifo");
  ASSERT_EQ(::mkfifo(fedFifo.c_str(), 0644), 0);
  const int writer = ::open(fedFifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);

  const struct {
    std::string path;
    bool message;  // opened, then refused with "bad labels file"
  } files[] = {{fifo, true},        {fedFifo, true},     {linkToFifo, true}, {folder, true},
               {"/dev/zero", true}, {"/dev/null", true}, {socketPath, false}};
  std::filesystem::create_directories(dir.path("data"));
  const std::string baseLabels = dir.path("data/labels");
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    const std::string said = f.message ? "lab_match: bad labels file '" : "^$";
    EXPECT_EXIT(lookUpAndExit("lab_match", f.path, "SPaa"), ::testing::ExitedWithCode(0), said);
    EXPECT_EXIT(lookUpAndExit("ORVLABEL", f.path, "SPaa"), ::testing::ExitedWithCode(0), said);
    // Later files of the list are still looked in.
    EXPECT_EXIT(lookUpAndExit("ORVLABEL", f.path + ";" + file, "SPaa"), ::testing::ExitedWithCode(2), said);
    std::filesystem::remove(baseLabels);
    std::filesystem::create_symlink(f.path, baseLabels);
    unsetenv("ORVLABEL");
    EXPECT_EXIT(lookUpAndExit("parse", "", "SPaa"), ::testing::ExitedWithCode(0), said);
  }
  ::close(writer);
  ::close(sock);
}

// An index whose span is not a whole number of lines is read up to its last whole line.
TEST_F(OrvLabels, APartOfALineEndingTheIndexIsNotRead) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"ANcues", "cuevane(*"}, {"SPaa", "p1"}, {"SPvowel", "rec(v=a)"}, {"SPvowel", "rec(v=e)"}, {"SPzz", "p9"}};
  const std::string whole = labelsFile(entries);
  const size_t endAt = ("#vintek " + std::to_string(kBuilt) + " 0 0 0 ").size() + 8;  // after start's 7 columns
  ASSERT_EQ(whole.substr(0, endAt).back(), ' ');
  const long end = std::stol(whole.substr(endAt, 7));
  const auto withEnd = [&](long newEnd) {
    char field[8];
    std::snprintf(field, sizeof field, "%7ld", newEnd);
    return whole.substr(0, endAt) + field + whole.substr(endAt + 7);
  };
  const struct {
    long extra;  // characters past the whole lines
    std::vector<std::pair<std::string, std::optional<std::string>>> lookups;
  } cases[] = {
      {1, {{"SPvowel", "rec(v=a)" + ESC + "rec(v=e)" + ESC}, {"SPzz", "p9" + ESC}, {"ANcues", "cuevane(*" + ESC}}},
      {24, {{"SPzz", "p9" + ESC}, {"SPaa", "p1" + ESC}}},
      {-1, {{"SPzz", std::nullopt}, {"SPvowel", "rec(v=a)" + ESC + "rec(v=e)" + ESC}}},   // line 4 cut
      {-24, {{"SPzz", std::nullopt}, {"ANcues", "cuevane(*" + ESC}}},
      {-(4 * 25 + 1), {{"ANcues", std::nullopt}, {"SPaa", std::nullopt}}},   // less than one line
  };
  for (const auto& c : cases) {
    writeFile(file, withEnd(end + c.extra));
    setTimes(file, kBuilt);
    for (const auto& [label, result] : c.lookups) {
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(lab_match(file, label), result) << c.extra << " " << label;
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.extra << " " << label;
    }
  }
}

// The edges of what the header may say: index lines of 9 to 255 characters, an empty index, an
// index that ends the file.
TEST_F(OrvLabels, HeaderEdges) {
  const std::string longKey = "SP" + std::string(245, 'k');  // fills a line of 255
  const struct {
    std::string text;
    std::string label;
    std::optional<std::string> result;
    bool bad;
  } cases[] = {
      {labelsFile({{"A", "p1"}, {"B", "p2"}}, 9), "B", "p2" + ESC, false},
      {labelsFile({{"A", "p1"}, {"B", "p2"}}, 8), "B", std::nullopt, true},
      {labelsFile({{"SPaa", "p1"}, {longKey, "p2"}}, 255), longKey, "p2" + ESC, false},
      {labelsFile({{"SPaa", "p1"}, {longKey + "x", "p2"}}, 256), "SPaa", std::nullopt, true},
      {labelsFile({}), "SPaa", std::nullopt, false},  // no lines, and the index ends the file
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    setTimes(file, kBuilt);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(lab_match(file, c.label), c.result) << c.text.substr(0, 40);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.bad ? "lab_match: bad labels file '" + file + "'\n" : "")
        << c.text.substr(0, 40);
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
