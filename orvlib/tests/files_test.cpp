// Opening and creating files, descriptors, database ids, the base directory and the fatal routine.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;

namespace {

class OrvFiles : public ::testing::Test {
 protected:
  ScratchDir dir;
  void TearDown() override {
    for (int fd = 0; fd < 256; ++fd) orvclosefile(fd);
    orvsetconfig(orvconfig{});
  }
};

TEST_F(OrvFiles, OpenFailureResults) {
  const std::string good = dir.path("good.orv");
  writeFile(good, mainHeader(false));
  writeFile(dir.path("short.orv"), mainHeader(false).substr(0, 511));
  std::string badMagic = mainHeader(false);
  badMagic[3] = 'x';
  writeFile(dir.path("magic.orv"), badMagic);
  writeFile(dir.path("readonly.orv"), mainHeader(false));
  ::chmod(dir.path("readonly.orv").c_str(), 0444);
  writeFile(dir.path("text.orv"), std::string(600, 'a'));
  const std::string longPath = dir.path(std::string(260, 'p') + ".orv");
  ASSERT_EQ(::mkfifo(dir.path("pipe.orv").c_str(), 0600), 0);

  struct Case {
    std::string path, mode;
    int result;
  } cases[] = {
      {dir.path("missing.orv"), "r", -1}, {dir.path("missing.orv"), "w", -1}, {dir.path("missing.orv"), "h", -1},
      {good, "x", -2},                    {good, "", -2},                     {good, "c", -2},
      {dir.path("short.orv"), "r", -2},   {dir.path("magic.orv"), "r", -2},   {dir.path("readonly.orv"), "w", -2},
      {dir.path("readonly.orv"), "h", -2}, {dir.path("text.orv"), "h", -2},   {longPath, "c", -2},
      {longPath, "r", -2},                {dir.path("pipe.orv"), "r", -2},   {dir.path(""), "r", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(orvopenfile(c.path, c.mode, nullptr), c.result) << c.path << " " << c.mode;
  EXPECT_EQ(readFile(good), mainHeader(false));  // "c" on an existing file left it alone
  EXPECT_EQ(readFile(dir.path("text.orv")), std::string(600, 'a'));
  EXPECT_GE(orvopenfile(dir.path("readonly.orv"), "r", nullptr), 3);
}

TEST_F(OrvFiles, CloseFailureResults) {
  EXPECT_EQ(orvclosefile(256), -1);
  EXPECT_EQ(orvclosefile(-1), -1);
  EXPECT_EQ(orvclosefile(5), -1);
  writeFile(dir.path("a.orv"), mainHeader(false));
  int fd = orvopenfile(dir.path("a.orv"), "r", nullptr);
  EXPECT_EQ(orvclosefile(fd), 0);
  EXPECT_EQ(orvclosefile(fd), -1);
}

// Descriptors are the library's own slots, so the limits count ORV files, not OS handles.
TEST_F(OrvFiles, DescriptorLimitsOfBothBuilds) {
  const std::string path = dir.path("a.orv");
  writeFile(path, mainHeader(false));
  for (auto [config, expected] : {std::pair{orvconfig{}, 253}, std::pair{orvconfig::tarvix(), 36}}) {
    orvsetconfig(config);
    std::vector<int> fds;
    for (int fd; (fd = orvopenfile(path, "r", nullptr)) >= 0;) fds.push_back(fd);
    EXPECT_EQ(static_cast<int>(fds.size()), expected);
    EXPECT_EQ(fds.front(), 3);
    EXPECT_LT(fds.back(), config.descriptorlimit);
    EXPECT_EQ(orvopenfile(path, "r", nullptr), -2);
    for (int fd : fds) orvclosefile(fd);
  }
}

TEST_F(OrvFiles, CreateWritesTheDefaultHeaderAndIssuesIds) {
  ASSERT_EQ(orvopenfile(dir.path("one.orv"), "c", nullptr), 0);
  main_header mine = orvdefaultheader();
  orvsettext(mine.speaker, "bo");
  mine.fid.num = 999;  // replaced by the next id
  ASSERT_EQ(orvopenfile(dir.path("two.orv"), "c", &mine), 0);
  EXPECT_EQ(mine.fid.num, 2);

  const std::string one = readFile(dir.path("one.orv"));
  ASSERT_EQ(one.size(), 512u);
  EXPECT_EQ(one.substr(28, 4), std::string("ORV\0", 4));
  EXPECT_EQ(le32(one, 32), 1);
  EXPECT_EQ(one.substr(56, 20), std::string("temp") + std::string(16, '\0'));
  EXPECT_EQ(one.substr(332, 15), std::string("default header\0", 15));
  EXPECT_EQ(one.substr(412, 96), std::string(96, '\0'));
  EXPECT_EQ(le32(readFile(dir.path("two.orv")), 32), 2);
  EXPECT_EQ(readFile(dir.path("dbase.id")), "ORV 3\n");
  struct stat st;
  ::stat(dir.path("one.orv").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(OrvFiles, DatabaseIdCounterFile) {
  struct Case {
    std::string before;  // empty: no file
    std::string site;
    int num;
    std::string after;
  } cases[] = {
      {"", "ORV", 1, "ORV 2\n"},
      {"LAB 41\n", "LAB", 41, "LAB 42\n"},
      {"LAB 1\n", "LAB", 1, "LAB 2\n"},
      {"garbage\n", "ORV", 1, "ORV 2\n"},  // unparsable: treated as absent
      {"\n", "ORV", 1, "ORV 2\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path("dbase.id"));
    if (!c.before.empty()) writeFile(dir.path("dbase.id"), c.before);
    file_id id;
    std::memset(&id, 'z', sizeof id);
    EXPECT_EQ(orvnextdbid(id), 0);
    EXPECT_EQ(orvgettext(id.site), c.site);
    EXPECT_EQ(id.num, c.num);
    EXPECT_EQ(readFile(dir.path("dbase.id")), c.after);
  }
  // A new counter file may be read and written by all, as the umask allows.
  std::filesystem::remove(dir.path("dbase.id"));
  {
    file_id id;
    ASSERT_EQ(orvnextdbid(id), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(dir.path("dbase.id").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  }
  // A FIFO or a folder in the counter's place is neither read nor written (a FIFO's read would wait
  // for a writer for ever): the id is ("ORV", 1) and the thing stays as it was.
  for (const bool fifo : {true, false}) {
    std::filesystem::remove(dir.path("dbase.id"));
    if (fifo)
      ASSERT_EQ(::mkfifo(dir.path("dbase.id").c_str(), 0600), 0);
    else
      std::filesystem::create_directory(dir.path("dbase.id"));
    file_id id;
    EXPECT_EQ(orvnextdbid(id), 1) << fifo;
    EXPECT_EQ(orvgettext(id.site), "ORV");
    EXPECT_EQ(id.num, 1);
    EXPECT_EQ(std::filesystem::status(dir.path("dbase.id")).type(),
              fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
  }
  std::filesystem::remove(dir.path("dbase.id"));
  setenv("ORVBASE", dir.path("absent/dir").c_str(), 1);
  file_id id;
  EXPECT_EQ(orvnextdbid(id), 1);
  EXPECT_EQ(orvgettext(id.site), "ORV");
}

TEST_F(OrvFiles, HeaderRewrite) {
  const std::string path = dir.path("h.orv");
  Item sp;
  sp.numframes = 1;
  sp.data = samples16({5}, false);
  writeFile(path, orvFile({sp}));
  main_header hdr;
  int fd = orvopenfile(path, "r", &hdr);
  orvclosefile(fd);
  orvsettext(hdr.speaker, "carl");
  ASSERT_EQ(orvopenfile(path, "h", &hdr), 0);
  const std::string after = readFile(path);
  EXPECT_EQ(after.substr(76, 5), std::string("carl\0", 5));
  EXPECT_EQ(after.substr(512), orvFile({sp}).substr(512));  // items untouched

  orvsetconfig(orvconfig::tarvix());
  EXPECT_EQ(orvopenfile(path, "h", nullptr), -2);
  EXPECT_EQ(readFile(path), after);
  orvsetconfig(orvconfig{});
  EXPECT_EQ(orvopenfile(path, "h", nullptr), 0);
  EXPECT_EQ(readFile(path).substr(56, 5), std::string("temp\0", 5));
}

// A big-endian header read with "r" holds native values; written back with "h" it is marked native,
// so it is not converted (and shifted by 28800 s) a second time.
TEST_F(OrvFiles, HeaderRewriteOfBigEndianFileStaysConsistent) {
  const std::string path = dir.path("big.orv");
  writeFile(path, mainHeader(true, 1000));
  main_header hdr;
  orvclosefile(orvopenfile(path, "r", &hdr));
  ASSERT_EQ(hdr.creatdate, 29800);
  ASSERT_EQ(orvopenfile(path, "h", &hdr), 0);
  main_header again;
  orvclosefile(orvopenfile(path, "r", &again));
  EXPECT_EQ(again.creatdate, 29800);
  EXPECT_EQ(again.fid.num, 77);
}

TEST_F(OrvFiles, BaseDirectoryLookupOrder) {
  struct Case {
    std::string keys;  // machine-key file text; empty: no file
    const char* env;   // ORVBASE, null: unset
    bool cuevane;
    std::string expected;
  } cases[] = {
      {"[SOFTWARE\\ORV\\ORV\\1.5]\nBaseDir=/one\n[SOFTWARE\\ORV\\ORV\\2.0]\nBaseDir=/two\n"
       "[SOFTWARE\\ORV\\ORV\\abc]\nBaseDir=/abc\n",
       "/env", false, "/two"},
      {"[SOFTWARE\\ORV\\ORV\\abc]\nBaseDir=/abc\n", "/env", false, "/env"},
      {"", "/env", false, "/env"},
      {"", nullptr, false, ORV_TEST_DEFAULT_BASEDIR},
      {"[SOFTWARE\\ORV\\ORV\\2.0]\nBaseDir=/two\n", "/env", true, "/env"},
      {"[SOFTWARE\\ORV\\ORV\\2.0]\nBaseDir=/two\n", nullptr, true, "/two"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.keysFile());
    if (!c.keys.empty()) writeFile(dir.keysFile(), c.keys);
    if (c.env)
      setenv("ORVBASE", c.env, 1);
    else
      unsetenv("ORVBASE");
    orvsetconfig(c.cuevane ? orvconfig::cuevane() : orvconfig{});
    EXPECT_EQ(orvbasedir(), c.expected) << c.keys;
  }
}

// Version subkeys count only as plain decimal numbers (digits and at most one point); any other
// name is passed over, however a number parser might read it.
TEST_F(OrvFiles, OnlyPlainDecimalVersionsChooseTheBaseDirectory) {
  struct Case {
    std::vector<std::string> versions;  // each with BaseDir "/<its name>"
    std::string expected;
  } cases[] = {
      {{"inf", "10"}, "/10"},
      {{"0x10", "2"}, "/2"},
      {{"nan", "INFINITY", "1e5", "3"}, "/3"},
      {{"+7", "5e", "1,5", "4"}, "/4"},
      {{"1.2.3", "1.1"}, "/1.1"},
      {{"1.5", "2.0", "1.25"}, "/2.0"},
      {{"2", "2.0", "10.", ".5"}, "/10."},
      {{"0", "0.0", "."}, "/env"},
      {{"-3"}, "/env"},
  };
  setenv("ORVBASE", "/env", 1);
  for (const Case& c : cases) {
    std::string keys;
    for (const std::string& v : c.versions) keys += "[SOFTWARE\\ORV\\ORV\\" + v + "]\nBaseDir=/" + v + "\n";
    writeFile(dir.keysFile(), keys);
    EXPECT_EQ(orvbasedir(), c.expected) << keys;
  }
}

TEST_F(OrvFiles, NewHeaderSetsOnlyTheGivenFields) {
  item_header item;
  std::memset(&item, 0x5a, sizeof item);
  orvnewheader(item, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
  EXPECT_EQ(item.datatype, 5);
  EXPECT_EQ(item.floating, -1);
  EXPECT_EQ(item.framesize, -1);
  EXPECT_EQ(item.datapresent, 1);
  EXPECT_EQ(item.machine, ORV_NATIVE);
  EXPECT_EQ(item.numframes, 0);
  EXPECT_EQ(orvgettext(item.history), "");
  EXPECT_NEAR(item.processdate, std::time(nullptr), 5);
}

TEST_F(OrvFiles, FatalErrorReportsRemovesChannelsAndExits) {
  const std::string path = dir.path("f.orv");
  writeFile(path, mainHeader(false));
  item_header item;
  orvnewheader(item, 1, 0, 2, 1, 0.0001, 0, 0, 0, 0);
  int ch = orvnewchannel(path, item);
  ASSERT_GE(ch, 3);
  const std::string temp = orvrecord(ch)->ofilename;
  ASSERT_TRUE(std::filesystem::exists(temp));
  EXPECT_EXIT(error("bad thing %d", 42), ::testing::ExitedWithCode(1), "^orv: bad thing 42\n$");
  progname = "fennick";
  EXPECT_EXIT(error("%s", std::string(2000, 'x').c_str()), ::testing::ExitedWithCode(1),
              "^fennick: x{1014}\n$");
  progname = "orv";
  // The death-test child removed the channel's file; in this process it is still listed.
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// A create that cannot write the whole header (a file-size limit here, a full disk alike) leaves
// nothing behind, so that the name can be created once there is room.
TEST_F(OrvFiles, AFailedCreateRemovesWhatItMade) {
  const std::string path = dir.path("new.orv");
  for (rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(511)}) {
    SCOPED_TRACE(limit);
    const pid_t child = ::fork();
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit cap{limit, limit};
      if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) std::_Exit(2);
      std::_Exit(orvopenfile(path, "c", nullptr) == -2 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_EQ(orvopenfile(path, "c", nullptr), 0);
  EXPECT_EQ(readFile(path).size(), 512u);
}

}  // namespace
