// New items: channels, numbering, appending, replacing with rewrite and backup.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;

namespace {

struct Entry {
  int type, number;
  std::string history;
  int length;
  bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.type << "," << e.number << ",'" << e.history << "'," << e.length << "}";
}

std::vector<Entry> listItems(const std::string& path) {
  std::vector<Entry> out;
  int fd = orvopenfile(path, "r", nullptr);
  item_header item;
  while (fd >= 0 && orvnextitem(fd, &item))
    out.push_back({item.datatype, item.subtype, orvgettext(item.history), item.length});
  orvclosefile(fd);
  return out;
}

Item item(int type, int number, const std::string& history) {
  Item it;
  it.type = type;
  it.number = number;
  it.history = history;
  it.numframes = 2;
  it.data = samples16({static_cast<int16_t>(type), static_cast<int16_t>(number)}, false);
  return it;
}

Item blankItem(int type, int number, const std::string& history) {
  Item it = item(-type, number, history);
  it.datapresent = 0;
  it.numframes = 0;
  it.data.clear();
  return it;
}

class OrvUpdate : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.path("take.orv");
  void TearDown() override {
    for (int fd = 0; fd < 256; ++fd) orvclosefile(fd);
    orvsetconfig(orvconfig{});
  }
  // A channel holding one item: two 16-bit samples, or for AN one mark (11 bytes).
  int newItem(int type, const std::string& history, const std::string& target = "") {
    item_header h;
    if (type == 5)
      orvnewheader(h, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
    else
      orvnewheader(h, type, 0, 2, 1, 0.0001, 0, 0, 0, 0);
    EXPECT_TRUE(orvsettext(h.history, history));
    int ch = orvnewchannel(target.empty() ? path : target, h);
    EXPECT_GE(ch, 3);
    const int16_t data[2] = {static_cast<int16_t>(type), 99};
    char label[] = "m";
    an_rec mark{5, 99, label};
    EXPECT_EQ(type == 5 ? orvwriteframes(ch, 1, &mark) : orvwriteframes(ch, 2, data), type == 5 ? 1 : 2);
    return ch;
  }
};

TEST_F(OrvUpdate, NewHistoryIsAppended) {
  const std::string before = orvFile({item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)"), item(1, 2, "rec(b)")});
  writeFile(path, before);
  newItem(1, "rec(c)");
  ASSERT_EQ(orvupdate(path), 1);
  const std::string after = readFile(path);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(listItems(path).back(), (Entry{1, 3, "rec(c)", 4}));
  EXPECT_EQ(after.substr(before.size() + 512), samples16({1, 99}, false));
  EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"take.orv"}));  // no backup, no temporary
}

TEST_F(OrvUpdate, SameHistoryReplacesDropsOrBlanks) {
  struct Case {
    std::vector<Item> items;
    std::vector<Entry> expected;
  } cases[] = {
      // Nothing cites AN 1: dropped, the new item becomes AN 1.
      {{item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)"), item(1, 2, "rec(b)")},
       {{1, 1, "rec(a)", 4}, {1, 2, "rec(b)", 4}, {5, 1, "cuevane(x)", 11}}},
      // SP 2 cites AN 1: it stays as a blank header and the new item becomes AN 2.
      {{item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)"), item(1, 2, "prog(5.01)")},
       {{1, 1, "rec(a)", 4}, {-5, 1, "cuevane(x)", 0}, {1, 2, "prog(5.01)", 4}, {5, 2, "cuevane(x)", 11}}},
      // A citation by an item that comes before AN 1 does not count.
      {{item(1, 1, "prog(5.01)"), item(5, 1, "cuevane(x)"), item(1, 2, "rec(b)")},
       {{1, 1, "prog(5.01)", 4}, {1, 2, "rec(b)", 4}, {5, 1, "cuevane(x)", 11}}},
      // A blanked item of the same history stays, and the new item is numbered after it.
      {{item(1, 1, "rec(a)"), blankItem(5, 3, "cuevane(x)")},
       {{1, 1, "rec(a)", 0 + 4}, {-5, 3, "cuevane(x)", 0}, {5, 4, "cuevane(x)", 11}}},
  };
  for (const Case& c : cases) {
    const std::string before = orvFile(c.items);
    writeFile(path, before);
    ::chmod(path.c_str(), 0640);
    newItem(5, "cuevane(x)");
    ASSERT_EQ(orvupdate(path), 1);
    EXPECT_EQ(listItems(path), c.expected);
    EXPECT_EQ(readFile(dir.path("take.bak")), before);
    EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"take.bak", "take.orv"}));
    struct stat st;
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the rewritten file keeps the data file's permissions
    std::filesystem::remove(dir.path("take.bak"));
  }
}

TEST_F(OrvUpdate, RewriteKeepsBigEndianHeadersAsStored) {
  std::vector<Item> items = {item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)"), item(1, 2, "prog(5.01)")};
  for (Item& it : items) it.data = samples16({1, 2}, true);
  const std::string before = orvFile(items, true);
  writeFile(path, before);
  newItem(5, "cuevane(x)");
  ASSERT_EQ(orvupdate(path), 1);
  const std::string after = readFile(path);
  EXPECT_EQ(after.substr(0, 512 + 516), before.substr(0, 512 + 516));  // main header and SP 1 unchanged
  Item blank = items[1];
  blank.type = -5;
  blank.datapresent = 0;
  blank.length = 0;
  EXPECT_EQ(after.substr(1028, 512), itemHeader(blank, true));
  EXPECT_EQ(listItems(path).back(), (Entry{5, 2, "cuevane(x)", 11}));
}

// A new item made from a header read out of a big-endian file still holds native frames.
TEST_F(OrvUpdate, NewItemFromABigEndianHeaderIsNative) {
  Item sp = item(1, 1, "rec(a)");
  sp.data = samples16({1, 2}, true);
  writeFile(path, orvFile({sp}, true));
  int fd = orvopenfile(path, "r", nullptr);
  item_header h;
  ASSERT_EQ(orvnextitem(fd, &h), 1);
  orvclosefile(fd);
  orvsettext(h.history, "filt(1.01)");
  int ch = orvnewchannel(path, h);
  const int16_t data[2] = {300, -300};
  ASSERT_EQ(orvwriteframes(ch, 2, data), 2);
  ASSERT_EQ(orvupdate(path), 1);
  fd = orvopenfile(path, "r", nullptr);
  ASSERT_EQ(orvfinditem(fd, 1, "2", &h), 1);
  int16_t out[2];
  ASSERT_EQ(orvreadframes(fd, 0, 2, out), 2);
  EXPECT_EQ(out[0], 300);
  EXPECT_EQ(out[1], -300);
  EXPECT_EQ(h.machine, ORV_NATIVE);
}

TEST_F(OrvUpdate, SeveralNewItemsAreNumberedInDescriptorOrder) {
  writeFile(path, orvFile({item(16, 4, "trk(a)")}));
  newItem(16, "trk(b)");
  newItem(16, "trk(c)");
  newItem(1, "rec(d)");
  ASSERT_EQ(orvupdate(path), 1);
  EXPECT_EQ(listItems(path), (std::vector<Entry>{{16, 4, "trk(a)", 4}, {16, 5, "trk(b)", 4}, {16, 6, "trk(c)", 4},
                                                 {1, 1, "rec(d)", 4}}));
}

TEST_F(OrvUpdate, OnlyChannelsOfTheSamePathTextAreMerged) {
  writeFile(path, orvFile({}));
  writeFile(dir.path("other.orv"), orvFile({}));
  newItem(1, "rec(a)");
  newItem(1, "rec(b)", dir.path("other.orv"));
  EXPECT_EQ(orvupdate(dir.path("absent.orv")), 1);  // nothing pending: the file is not even opened
  ASSERT_EQ(orvupdate(path), 1);
  EXPECT_EQ(listItems(path).size(), 1u);
  EXPECT_EQ(listItems(dir.path("other.orv")).size(), 0u);
  ASSERT_EQ(orvupdate(dir.path("other.orv")), 1);
  EXPECT_EQ(listItems(dir.path("other.orv")).size(), 1u);
}

TEST_F(OrvUpdate, FailuresReportAndLeaveTheFileAlone) {
  // A data file whose backup name is itself cannot be replaced.
  const std::string bak = dir.path("x.bak");
  const std::string before = orvFile({item(5, 1, "cuevane(x)")});
  writeFile(bak, before);
  newItem(5, "cuevane(x)", bak);
  EXPECT_EQ(orvupdate(bak), 0);
  EXPECT_EQ(readFile(bak), before);
  EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"x.bak"}));

  // The data file went away after the channel was opened.
  writeFile(path, orvFile({}));
  newItem(1, "rec(a)");
  std::filesystem::remove(path);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(orvupdate(path), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not open '" + path + "'\n");
  EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"x.bak"}));  // the channel's file is gone too

  // A FIFO put in the data file's place: refused at once, not waited on.
  writeFile(path, orvFile({}));
  newItem(1, "rec(a)");
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(orvupdate(path), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not open '" + path + "'\n");
  EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::fifo);
  std::filesystem::remove(path);

  orvsetconfig(orvconfig::tarvix());
  writeFile(path, orvFile({}));
  newItem(1, "rec(a)");
  std::filesystem::remove(path);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(orvupdate(path), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// New items go where the last item ends; a file that ends anywhere else (a partial header, stray
// bytes: another program's, as likely as not) is refused whole, so that no new item lands inside an
// old one. A last item whose header is whole and whose data are not all there (an append that was
// killed) goes, with a message, and the update goes on from the item before it.
TEST_F(OrvUpdate, FilesNotEndingWithTheirLastItemAreRefusedOrCutBack) {
  const std::string intact = orvFile({item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)")});
  Item overlong = item(5, 1, "cuevane(x)");
  overlong.length = 100;
  struct Case {
    const char* what;
    std::string bytes;
    bool unfinished;  // cut back to rec(a) and updated
  } cases[] = {
      {"cut by 10 bytes, inside the last header", intact.substr(0, intact.size() - 10), false},
      {"cut inside the last header", intact.substr(0, intact.size() - 4 - 100), false},
      {"last item runs past the end", orvFile({item(1, 1, "rec(a)"), overlong}), true},
      {"100 stray bytes", intact + std::string(100, 'z'), false},
      {"a partial header", intact + itemHeader(item(1, 2, "rec(b)"), false).substr(0, 300), false},
      {"no items, stray bytes", orvFile({}) + "x", false},
  };
  for (const Case& c : cases) {
    for (const char* history : {"rec(new)", "rec(a)"}) {  // an append, a replacement
      SCOPED_TRACE(std::string(c.what) + " " + history);
      std::filesystem::remove(dir.path("take.bak"));
      writeFile(path, c.bytes);
      newItem(1, history);
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(orvupdate(path), c.unfinished ? 1 : 0);
      const std::string said = ::testing::internal::GetCapturedStdout();
      if (!c.unfinished) {
        EXPECT_EQ(said, "'" + path + "' does not end where its last item ends: not updated\n");
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"take.orv"}));
        continue;
      }
      EXPECT_EQ(said, "'" + path + "' ended inside an item that was never finished: it goes, the update goes on\n");
      const bool appended = std::string(history) == "rec(new)";
      // rec(a) as it was, then the new item (appended), or the new rec(a) alone (replaced).
      const std::string kept = orvFile({item(1, 1, "rec(a)")});
      const std::string now = readFile(path);
      if (appended) {
        EXPECT_TRUE(now.substr(0, kept.size()) == kept);
      }
      std::vector<std::string> histories;
      int fd = orvopenfile(path, "r", nullptr);
      item_header found;
      while (orvnextitem(fd, &found)) histories.push_back(orvgettext(found.history));
      EXPECT_EQ(orvrecord(fd)->datastart + found.length, int64_t(now.size()));  // whole again
      orvclosefile(fd);
      const std::vector<std::string> expected =
          appended ? std::vector<std::string>{"rec(a)", "rec(new)"} : std::vector<std::string>{"rec(a)"};
      EXPECT_EQ(histories, expected);
    }
  }
  // The same items, whole: the new item is appended and found.
  writeFile(path, intact);
  newItem(1, "rec(new)");
  ASSERT_EQ(orvupdate(path), 1);
  int fd = orvopenfile(path, "r", nullptr);
  item_header found;
  EXPECT_EQ(orvfinditem(fd, 1, "2", &found), 1);
  EXPECT_EQ(orvgettext(found.history), "rec(new)");
}

TEST_F(OrvUpdate, BackupNames) {
  struct {
    const char* data;
    const char* backup;
  } cases[] = {{"data/take1", "data/take1.bak"}, {"dir.b/take1", "dir.b/take1.bak"}, {"take1.orv", "take1.bak"},
               {"a.b.orv", "a.b.bak"},          {"c:x", "c:x.bak"},                 {"d\\e.f\\g", "d\\e.f\\g.bak"},
               {"x.bak", "x.bak"}};
  for (auto& c : cases) EXPECT_EQ(orvbackupname(c.data), c.backup) << c.data;
}

// Data files with names up to the longest a folder holds are updated again and again: the backup's
// temporary name beside them fits too. (Relative names: a whole path is at most 255 characters.)
TEST_F(OrvUpdate, NamesUpToTheLongestAreUpdatedAgainAndAgain) {
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path(""));
  for (size_t length = NAME_MAX - 6; length <= NAME_MAX; ++length) {
    SCOPED_TRACE(length);
    const std::string stem(length - 4, 'n');
    const std::string name = stem + ".orv", backup = stem + ".bak";
    writeFile(name, orvFile({item(1, 1, "rec(a)")}));
    for (int save = 0; save < 3; ++save) {  // an append, then two rewrites that replace the backup
      newItem(5, "cuevane(x)", name);
      EXPECT_EQ(orvupdate(name), 1) << "save " << save;
      EXPECT_EQ(listItems(name).size(), 2u);
    }
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{backup, name}));
    std::filesystem::remove(name);
    std::filesystem::remove(backup);
  }
  std::filesystem::current_path(was);
}

TEST_F(OrvUpdate, ChannelsRefuseWhatTheyCannotHold) {
  item_header h;
  orvnewheader(h, 1, 0, 2, 1, 0.0001, 0, 0, 0, 0);
  EXPECT_EQ(orvnewchannel(dir.path("absent.orv"), h), -1);
  writeFile(path, orvFile({}));
  h.datatype = 31;
  EXPECT_EQ(orvnewchannel(path, h), -1);
  EXPECT_EQ(orvnewchannel(std::string(300, 'p'), h), -1);
  EXPECT_EQ(orvwriteframes(3, 1, "x"), 0);
  h.datatype = 1;
  int ch = orvnewchannel(path, h);
  EXPECT_EQ(orvwriteframes(ch, 0, "xx"), 0);
}

// On disk one mark is: length byte, posn, size, text and NUL. A text too long for the length byte
// is not written; the marks before it are.
TEST_F(OrvUpdate, AnnotationsAreWrittenAsVariableRecords) {
  writeFile(path, orvFile({}));
  item_header h;
  orvnewheader(h, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
  orvsettext(h.history, "cuevane(file=a.wav,type=index)");
  int ch = orvnewchannel(path, h);
  std::string longest(246, 'L'), tooLong(247, 'T'), first("a");
  an_rec marks[3] = {{10, 5, first.data()}, {20, 7, longest.data()}, {30, 1, tooLong.data()}};
  EXPECT_EQ(orvwriteframes(ch, 3, marks), 2);
  ASSERT_EQ(orvupdate(path), 1);
  const std::string after = readFile(path);
  EXPECT_EQ(after.substr(1024), annotation(10, 5, "a") + annotation(20, 7, longest));
  EXPECT_EQ(static_cast<unsigned char>(after[1024 + 11]), 255);
  EXPECT_EQ(le32(after, 512 + 408), 2);   // numframes
  EXPECT_EQ(le32(after, 512 + 468), 27);  // endposn: posn + size of the last mark
  EXPECT_EQ(le32(after, 512 + 412), 11 + 256);

  int fd = orvopenfile(path, "r", nullptr);
  item_header item;
  ASSERT_EQ(orvfinditem(fd, 5, "*type=index*", &item), 1);
  void* buf = orvallocbuffer(item, 2);
  ASSERT_EQ(orvreadframes(fd, 0, 2, buf), 2);
  EXPECT_EQ(std::string(static_cast<an_rec*>(buf)[1].label), longest);
  std::free(buf);
}

TEST_F(OrvUpdate, ClosingAChannelDeletesItsFileOnlyInCuevanesBuild) {
  writeFile(path, orvFile({}));
  for (bool cuevane : {false, true}) {
    orvsetconfig(cuevane ? orvconfig::cuevane() : orvconfig{});
    int ch = newItem(1, "rec(a)");
    const std::string temp = orvrecord(ch)->ofilename;
    EXPECT_EQ(temp.substr(0, dir.path("t").size()), dir.path("t"));  // beside the data file, its first letter
    EXPECT_EQ(orvclosefile(ch), 0);
    EXPECT_EQ(std::filesystem::exists(temp), !cuevane);
    std::filesystem::remove(temp);
  }
}

TEST_F(OrvUpdate, MoreThan4000ItemsIsFatal) {
  for (int count : {4000, 4001}) {
    std::string bytes = mainHeader(false);
    Item tiny;
    tiny.datapresent = 0;
    for (int i = 1; i <= count; ++i) {
      tiny.number = i;
      bytes += itemHeader(tiny, false);
    }
    writeFile(path, bytes);
    newItem(2, "lx(a)");
    if (count == 4000) {
      EXPECT_EQ(orvupdate(path), 1);
    } else {
      EXPECT_EXIT(orvupdate(path), ::testing::ExitedWithCode(1), "orvupdate: \\(4000\\) more than 4000 items");
      orvdropchannels();
    }
  }
}

}  // namespace

namespace {

TEST_F(OrvUpdate, CopyingFilesAndBytes) {
  const std::string from = dir.path("from.bin"), to = dir.path("to.bin");
  std::string bytes(40000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  writeFile(from, bytes);
  writeFile(to, std::string(50000, 'x'));  // truncated by the copy
  EXPECT_EQ(orvcopyfile(from, to), 0);
  EXPECT_EQ(readFile(to), bytes);
  struct stat st;
  ::stat(to.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(orvcopyfile(dir.path("absent"), to), -1);
  EXPECT_EQ(orvcopyfile(from, dir.path("no/such/dir")), -1);

  int in = ::open(from.c_str(), O_RDONLY);
  int out = ::open(dir.path("part.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(orvcopybytes(20000, in, out), 1);
  EXPECT_EQ(orvcopybytes(30000, in, out), 0);  // only 20000 bytes were left
  ::close(in);
  ::close(out);
  EXPECT_EQ(readFile(dir.path("part.bin")), bytes);
}

}  // namespace

namespace {

// A data file reached through a symbolic link (or a chain of them) is updated where the link
// points; the links stay links, the backup lies beside the file it copies.
TEST_F(OrvUpdate, UpdatesThroughASymbolicLinkChangeItsTargetAndKeepTheLink) {
  std::filesystem::create_directory(dir.path("store"));
  const std::string real = dir.path("store/real.orv");
  const std::string link = dir.path("link.orv"), chain = dir.path("chain.orv"), absolute = dir.path("abs.orv");
  std::filesystem::create_symlink("store/real.orv", link);
  std::filesystem::create_symlink("link.orv", chain);
  std::filesystem::create_symlink(real, absolute);
  for (const std::string& via : {link, chain, absolute}) {
    SCOPED_TRACE(via);
    writeFile(real, orvFile({item(1, 1, "rec(a)"), item(5, 1, "cuevane(x)")}));
    std::filesystem::remove(dir.path("store/real.bak"));
    newItem(1, "rec(new)", via);  // appended
    ASSERT_EQ(orvupdate(via), 1);
    newItem(5, "cuevane(x)", via);  // replaces AN 1: a rewrite
    const std::string before = readFile(real);
    ASSERT_EQ(orvupdate(via), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(chain));
    EXPECT_EQ(std::filesystem::read_symlink(link), "store/real.orv");
    EXPECT_EQ(listItems(real), (std::vector<Entry>{{1, 1, "rec(a)", 4}, {1, 2, "rec(new)", 4}, {5, 1, "cuevane(x)", 11}}));
    EXPECT_EQ(readFile(dir.path("store/real.bak")), before);
    EXPECT_EQ(filesIn(dir.path("store")), (std::vector<std::string>{"real.bak", "real.orv"}));
    EXPECT_TRUE(std::filesystem::is_symlink(absolute));
    EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"abs.orv", "chain.orv", "link.orv", "store"}));
  }
}

// Data move in blocks of 16384 bytes: an item one byte longer than whole blocks keeps its last byte,
// when it is appended and when a rewrite copies it.
TEST_F(OrvUpdate, ItemsOneByteBeyondWholeCopyBlocksKeepTheirLastByte) {
  for (int frames : {16385, 32769}) {
    SCOPED_TRACE(frames);
    writeFile(path, orvFile({item(5, 1, "cuevane(x)")}));
    item_header h;
    orvnewheader(h, 2, 0, 1, 1, 0.0001, 0, 0, 0, 0);  // 1-byte values: an odd length
    orvsettext(h.history, "lx(long)");
    std::vector<uint8_t> values(frames);
    for (int i = 0; i < frames; ++i) values[i] = static_cast<uint8_t>(i * 13 + 1);
    int ch = orvnewchannel(path, h);
    ASSERT_EQ(orvwriteframes(ch, frames, values.data()), frames);
    ASSERT_EQ(orvupdate(path), 1);
    const std::string appended = readFile(path);
    ASSERT_EQ(appended.size(), 512u + 512 + 4 + 512 + frames);
    EXPECT_EQ(appended.substr(appended.size() - frames), std::string(values.begin(), values.end()));
    newItem(5, "cuevane(x)");  // the long item follows the replaced one: the rewrite copies it
    ASSERT_EQ(orvupdate(path), 1);
    const std::string rewritten = readFile(path);
    EXPECT_EQ(rewritten.substr(1024, frames), std::string(values.begin(), values.end()));
    EXPECT_EQ(listItems(path), (std::vector<Entry>{{2, 1, "lx(long)", frames}, {5, 1, "cuevane(x)", 11}}));
  }
}

// Only the types 1..30 take part in numbering; an item of another type in the file is kept as it is.
TEST_F(OrvUpdate, NumbersCountOnlyKnownTypes) {
  Item dc = item(30, 4, "dict(a)");
  Item blankDc = blankItem(30, 6, "dict(b)");
  Item stray = item(31, 9, "odd()");
  Item negativeStray = blankItem(40, 12, "odd()");
  writeFile(path, orvFile({dc, stray, blankDc, negativeStray, item(1, 1, "rec(a)")}));
  item_header h;  // a DC item of one variable record: 36 fixed bytes and the text "x"
  orvnewheader(h, 30, 0, 1, -1, 0.0001, 0, 0, 0, 0);
  orvsettext(h.history, "dict(c)");
  std::unique_ptr<void, decltype(&std::free)> record(orvallocbuffer(h, 1), &std::free);
  std::strcpy(static_cast<char*>(orvrecorddata(record.get(), 30, 0)), "x");
  ASSERT_EQ(orvwriteframes(orvnewchannel(path, h), 1, record.get()), 1);
  newItem(1, "rec(b)");
  ASSERT_EQ(orvupdate(path), 1);
  std::vector<Entry> items = listItems(path);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[5], (Entry{30, 7, "dict(c)", 1 + 36 + 2}));  // after the blanked 30.06
  EXPECT_EQ(items[6], (Entry{1, 2, "rec(b)", 4}));
  // The same file rewritten (rec(a) replaced): the odd items are copied unchanged.
  newItem(1, "rec(a)");
  ASSERT_EQ(orvupdate(path), 1);
  items = listItems(path);
  EXPECT_EQ(items[1], (Entry{31, 9, "odd()", 4}));
  EXPECT_EQ(items[3], (Entry{-40, 12, "odd()", 0}));
  EXPECT_EQ(items.back(), (Entry{1, 3, "rec(a)", 4}));
}

// An item numbered INT32_MAX leaves no number for another of its type: the update fails and the file
// stays as it was, whether it appends or rewrites. One number below, the new item takes the last.
TEST_F(OrvUpdate, NoNumberIsLeftAfterTheLargest) {
  struct Case {
    const char* name;
    int32_t highest;
    bool rewrite;  // a new annotation replaces the old one
    int result;
  } cases[] = {
      {"append after the largest", INT32_MAX, false, 0},
      {"rewrite after the largest", INT32_MAX, true, 0},
      {"append after the one below", INT32_MAX - 1, false, 1},
      {"rewrite after the one below", INT32_MAX - 1, true, 1},
  };
  orvconfig quiet;
  quiet.quietupdate = true;
  orvsetconfig(quiet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = orvFile({item(1, c.highest, "rec(a)"), item(5, 3, "cuevane(x)")});
    writeFile(path, before);
    if (c.rewrite) newItem(5, "cuevane(x)");
    newItem(1, "rec(b)");
    EXPECT_EQ(orvupdate(path), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(readFile(path) == before);
      EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"take.orv"});
    } else {
      EXPECT_EQ(listItems(path).back(), (Entry{1, INT32_MAX, "rec(b)", 4}));
    }
  }
}

// A copy that cannot write (a full device) or cannot read (a folder) fails; a device named as the
// target keeps its permission bits.
TEST_F(OrvUpdate, CopiesReportFailedReadsAndWrites) {
  const std::string from = dir.path("from.bin");
  writeFile(from, std::string(40000, 'd'));
  struct stat devfull;
  if (::stat("/dev/full", &devfull) == 0) {
    EXPECT_EQ(orvcopyfile(from, "/dev/full"), -1);
    struct stat after;
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    EXPECT_EQ(after.st_mode, devfull.st_mode);
    int in = ::open(from.c_str(), O_RDONLY);
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(orvcopybytes(100, in, full), 0);
    ::close(in);
    ::close(full);
  }
  EXPECT_EQ(orvcopyfile(dir.path(""), dir.path("to.bin")), -1);  // reading a folder fails
  int folder = ::open(dir.path("").c_str(), O_RDONLY | O_DIRECTORY);
  int out = ::open(dir.path("out.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(orvcopybytes(100, folder, out), 0);
  ::close(folder);
  ::close(out);
  EXPECT_EQ(readFile(dir.path("out.bin")), "");
}

}  // namespace
