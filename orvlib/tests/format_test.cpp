// The bytes on disk: what the library writes, and fixtures of both byte orders read back.
#include "orvfixtures.h"
#include "orvlib/orv.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orv;
using namespace orvtest;

namespace {

// Checks the library's file format from both sides: items written through the public calls are
// compared with raw bytes at fixed offsets, and files built byte by byte are opened and read back
// as headers and frames. Writing runs in the order create, open a channel, write frames, update;
// reading runs open, next item, read frames. The tests share a scratch directory and a clean-up
// that sweeps descriptors 0 to 255, because several tests leave open what they opened and a failed
// ASSERT returns early.
class OrvFormat : public ::testing::Test {
 protected:
  ScratchDir dir;
  void TearDown() override {
    for (int fd = 0; fd < 256; ++fd) orvclosefile(fd);
  }
};

TEST_F(OrvFormat, CreatedFileAndAppendedItemAreLittleEndianAtTheirOffsets) {
  const std::string path = dir.path("new.orv");
  main_header hdr = orvdefaultheader();
  ASSERT_TRUE(orvsettext(hdr.speaker, "anna"));
  // Mode "c" returns 0 on success rather than a descriptor, unlike the "r" opens below, which give
  // 3 or more.
  ASSERT_EQ(orvopenfile(path, "c", &hdr), 0);

  item_header item;
  orvnewheader(item, 1, 0, 2, 1, 0.0000625, 1.5, 0, 0, 0);
  ASSERT_TRUE(orvsettext(item.history, "rec(in=mic)"));
  int ch = orvnewchannel(path, item);
  ASSERT_GE(ch, 3);
  const int16_t samples[] = {1, -2, 300, -32768};
  ASSERT_EQ(orvwriteframes(ch, 4, samples), 4);
  // The frames sit in a separate channel file until this call appends them as an item, so the
  // bytes can be read from path only afterwards.
  ASSERT_EQ(orvupdate(path), 1);

  const std::string b = readFile(path);
  // Main header, item header, then 4 samples of 2 bytes: 1032 bytes with no padding between.
  ASSERT_EQ(b.size(), 512u + 512u + 8u);
  // The explicit length keeps the NUL in the expected text; without it the literal would stop at
  // three characters.
  EXPECT_EQ(b.substr(0, 4), std::string("QZ2\0", 4));
  EXPECT_NEAR(le32(b, 4), static_cast<int32_t>(std::time(nullptr)), 5);
  EXPECT_EQ(b.substr(28, 4), std::string("ORV\0", 4));
  EXPECT_EQ(le32(b, 32), 1);
  EXPECT_EQ(b.substr(56, 5), std::string("temp\0", 5));
  EXPECT_EQ(b.substr(76, 5), std::string("anna\0", 5));
  EXPECT_EQ(b.substr(332, 15), std::string("default header\0", 15));
  EXPECT_EQ(b.substr(508, 4), kNative);

  const size_t h = 512;
  EXPECT_EQ(b.substr(h, 12), std::string("rec(in=mic)\0", 12));
  EXPECT_NEAR(le32(b, h + 384), static_cast<int32_t>(std::time(nullptr)), 5);
  // Pairs of offset within the item header and expected word. The 8 at 412 is the data length,
  // from the 4 frames at 408 times 2 bytes each.
  const int32_t expected[][2] = {{388, 1}, {392, 1}, {396, 0}, {400, 2}, {404, 1}, {408, 4},
                                 {412, 8}, {424, 1}, {468, 4}};
  for (auto [offset, value] : expected) EXPECT_EQ(le32(b, h + offset), value) << "offset " << offset;
  EXPECT_EQ(le64f(b, h + 416), 0.0000625);
  // This double directly follows the word at 424, so it starts at an offset that is not a multiple
  // of 8.
  EXPECT_EQ(le64f(b, h + 428), 1.5);
  EXPECT_EQ(b.substr(h + 508, 4), kNative);
  EXPECT_EQ(b.substr(1024), samples16({1, -2, 300, -32768}, false));
}

TEST_F(OrvFormat, BigEndianHeadersAreConvertedAndGain28800Seconds) {
  Item sp;
  sp.type = 1;
  sp.number = 7;
  sp.numframes = 3;
  sp.frameduration = 0.0001;
  sp.offset = 2.25;
  sp.data = samples16({1, 256, -3}, true);
  const std::string path = dir.path("big.orv");
  writeFile(path, orvFile({sp}, true));

  main_header hdr;
  int fd = orvopenfile(path, "r", &hdr);
  ASSERT_GE(fd, 3);
  // The fixture's stored time is 1000, and reading a big-endian header adds 8 hours, giving 29800.
  EXPECT_EQ(hdr.creatdate, 1000 + 28800);
  EXPECT_EQ(hdr.fid.num, 77);
  EXPECT_EQ(orvgettext(hdr.fid.site), "ABC");
  EXPECT_EQ(orvgettext(hdr.speaker), "speaker");

  item_header item;
  ASSERT_EQ(orvnextitem(fd, &item), 1);
  EXPECT_EQ(item.datatype, 1);
  EXPECT_EQ(item.subtype, 7);
  EXPECT_EQ(item.numframes, 3);
  EXPECT_EQ(item.length, 6);
  EXPECT_EQ(item.frameduration, 0.0001);
  EXPECT_EQ(item.offset, 2.25);
  EXPECT_EQ(item.endposn, 3);
  EXPECT_EQ(item.windowsize, 256);

  // Converting the header back gives exactly the stored bytes.
  unsigned char again[512];
  orvencodeitem(item, again);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 512), itemHeader(sp, true));

  int16_t out[3];
  // Without conversion the first two samples would trade values: 1 is stored as 00 01, which reads
  // as 256 in little-endian order, and 256 as 1.
  ASSERT_EQ(orvreadframes(fd, 0, 3, out), 3);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 256);
  EXPECT_EQ(out[2], -3);
}

// The machine word decides separately whether headers and data are converted.
TEST_F(OrvFormat, MachineWordPatternsDecideHeaderAndDataConversion) {
  struct Case {
    // Holds NUL bytes, so the cases build it with an explicit length of 4.
    std::string machine;
    bool bigHeader;
    bool swappedData;
  } cases[] = {
      {kNative, false, false},
      {std::string("\x00\x00\x00\x01", 4), true, true},
      {std::string("\x01\x00\x00\x00", 4), false, false},
      {std::string("\x02\x00\x00\x00", 4), false, true},
  };
  for (const Case& c : cases) {
    Item tx;
    tx.type = 3;
    tx.datasize = 4;
    tx.numframes = 2;
    tx.machine = c.machine;
    Bytes data{c.swappedData, {}};
    // If the swap were missed, 100000 (00 01 86 A0) would read as -1601830656, so a wrong choice
    // cannot pass unnoticed.
    tx.data = data.i32(100000).i32(-5).data;
    const std::string path = dir.path("m.orv");
    // The main header stays little-endian in every case, so the item header's own machine word has
    // to settle how that item is converted.
    writeFile(path, mainHeader(false) + itemHeader(tx, c.bigHeader) + tx.data);
    int fd = orvopenfile(path, "r", nullptr);
    ASSERT_GE(fd, 3);
    item_header item;
    ASSERT_EQ(orvnextitem(fd, &item), 1);
    EXPECT_EQ(item.numframes, 2);
    EXPECT_EQ(item.datatype, 3);
    int32_t out[2];
    ASSERT_EQ(orvreadframes(fd, 0, 2, out), 2);
    EXPECT_EQ(out[0], 100000);
    EXPECT_EQ(out[1], -5);
    // Closed here because the next case rewrites the same path.
    orvclosefile(fd);
  }
}

TEST_F(OrvFormat, ItemReferenceTexts) {
  struct {
    int type, number;
    const char* text;
  } cases[] = {{5, 3, "5.03"}, {1, 1, "1.01"}, {16, 12, "16.12"}, {1, 100, "1.100"}, {16, 10000, "16.10000"}};
  // The number is padded to at least two digits and never cut: 3 gives "03", while 100 and 10000
  // stay whole.
  for (auto& c : cases) EXPECT_EQ(orvitemref(c.type, c.number), c.text);
}

TEST_F(OrvFormat, BigEndianRecordFixedPartsConvertFieldByField) {
  // LP: text stays, then four words. GE: int16 fields, then floats. XM: doubles, then words.
  Bytes lp{true, {}};
  lp.text("ph", 8).i32(1).i32(2).i32(3).i32(4);
  std::string lpBytes = lp.data;
  orvswaprecordfixed(6, reinterpret_cast<unsigned char*>(lpBytes.data()));
  EXPECT_EQ(lpBytes.substr(0, 8), std::string("ph\0\0\0\0\0\0", 8));
  EXPECT_EQ(le32(lpBytes, 8), 1);
  EXPECT_EQ(le32(lpBytes, 20), 4);

  Bytes ge{true, {}};
  // Each field holds its position plus one, so the last of the 53 holds 53 at offset 104. They
  // take 106 bytes, and four floats bring the record to 122.
  for (int i = 0; i < 53; ++i) ge.i16(static_cast<int16_t>(i + 1));
  ge.f32(1.5f).f32(0).f32(0).f32(2.5f);
  std::string geBytes = ge.data;
  ASSERT_EQ(geBytes.size(), 122u);
  orvswaprecordfixed(18, reinterpret_cast<unsigned char*>(geBytes.data()));
  EXPECT_EQ(geBytes[0], 1);
  EXPECT_EQ(geBytes[104], 53);  // av
  float q;
  // Copied out because offset 106 is not aligned for a float.
  std::memcpy(&q, geBytes.data() + 106, 4);
  EXPECT_EQ(q, 1.5f);

  Bytes xm{true, {}};
  xm.f64(0.125).f64(3.0).f32(1).f32(2).i32(9);
  std::string xmBytes = xm.data;
  orvswaprecordfixed(26, reinterpret_cast<unsigned char*>(xmBytes.data()));
  EXPECT_EQ(le64f(xmBytes, 0), 0.125);
  EXPECT_EQ(le64f(xmBytes, 8), 3.0);
  // Two doubles and two floats come first, 16 + 8 bytes, which puts the word at 24.
  EXPECT_EQ(le32(xmBytes, 24), 9);
}

TEST_F(OrvFormat, TextFieldsAreBoundedBothWays) {
  item_header item{};
  EXPECT_TRUE(orvsettext(item.comment, std::string(19, 'c')));
  EXPECT_FALSE(orvsettext(item.comment, std::string(20, 'x')));  // no room for the NUL: refused
  // The refused call left the earlier text in place.
  EXPECT_EQ(orvgettext(item.comment), std::string(19, 'c'));
  std::memset(item.history, 'h', sizeof item.history);  // a full field without NUL, as a file may hold
  EXPECT_EQ(orvgettext(item.history).size(), 256u);
}

TEST_F(OrvFormat, MainHeaderAloneHoldsNoItems) {
  const std::string path = dir.path("empty.orv");
  writeFile(path, mainHeader(false));
  int fd = orvopenfile(path, "r", nullptr);
  ASSERT_GE(fd, 3);
  item_header item;
  // A null item gives 1 even with no items in the file, so this result does not mean that one was
  // found.
  EXPECT_EQ(orvnextitem(fd, nullptr), 1);
  EXPECT_EQ(orvnextitem(fd, &item), 0);
}

}  // namespace
