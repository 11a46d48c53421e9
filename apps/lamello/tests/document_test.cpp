// The document on its own: signal commands, New, Open with its refusals, and Save writing nothing.
#include <gtest/gtest.h>

#include <QFile>

#include "appfixture.h"

namespace lamello::test {
namespace {

// Gives each test a fresh document with no application, frame or view around it. The capture
// records message boxes, so refusals can be checked by text and flags.
class DocumentTest : public ::testing::Test {
 protected:
  CLamelloDoc doc;
  platform::MessageBoxCapture boxes;
};

TEST_F(DocumentTest, SignalCommandsSelectTheirTypes) {
  const struct {
    platform::CommandId id;
    int type;
  } cases[] = {{kCmdTwoSinewaves, kTwoSinewaves}, {kCmdWhiteNoise, kWhiteNoise}, {kCmdPulse, kPulse},
               {kCmdPulseTrain, kPulseTrain},     {kCmdVowelI, kVowelI},         {kCmdVowelA, kVowelA},
               {kCmdSquareWave, kSquareWave},     {kCmdSawtooth, kSawtooth},     {kCmdSawtoothNoH1, kSawtoothNoH1},
               {kCmdSinewave, kSinewave}};
  // Sinewave stands last in the table so that it is selected from another type; a command that did
  // nothing would leave Sawtooth (no H1) and fail.
  for (const auto& c : cases) {
    ASSERT_TRUE(doc.onCommand(c.id));
    EXPECT_EQ(doc.signalType(), c.type) << c.id;
  }
  doc.SelectSignalByName("Pulse Train");
  EXPECT_EQ(doc.signalType(), kPulseTrain);
  // An unknown name falls back to Sinewave instead of keeping the current type, which shows only
  // because Pulse Train was selected just before.
  doc.SelectSignalByName("no such signal");
  EXPECT_EQ(doc.signalType(), kSinewave);
}

TEST_F(DocumentTest, NewDocumentLoadsTheToneWithoutChangingTheType) {
  // A type other than Sinewave is chosen first, so a New that reset the type would be noticed.
  doc.onCommand(kCmdSquareWave);
  ASSERT_TRUE(doc.onNewDocument());
  EXPECT_EQ(doc.signalType(), kSquareWave);
  EXPECT_EQ(doc.source().fileSampleCount(), 10000u);
}

// The left channel counts 0 to 499 while the right holds -7 throughout. Reading the interleaved
// data as mono would return -7 as the second sample instead of 1, and mixing the channels would
// already spoil the first.
TEST_F(DocumentTest, OpenPlaysTheLeftChannelOfAStereoFile) {
  std::vector<std::int16_t> stereo;
  for (int i = 0; i < 500; ++i) {
    stereo.push_back(static_cast<std::int16_t>(i));
    stereo.push_back(static_cast<std::int16_t>(-7));
  }
  const std::string path = tempPath("stereo.wav");
  writeFile(path, wavBytes({.channels = 2}, stereo));
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(doc.signalType(), kFile);
  // The expected name carries the process id, which tempPath puts into the file name, and has no
  // directory part.
  EXPECT_EQ(doc.GetSignalName(), QStringLiteral("lamello-test-%1-stereo.wav").arg(::getpid()));
  doc.Restart();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(doc.NextSample(), i);
  // Past the last of the 500 stereo frames the document delivers silence; it neither repeats the
  // file nor runs on into other data.
  EXPECT_EQ(doc.NextSample(), 0.0);
  std::remove(path.c_str());
}

// Each case must fail with one warning and leave the Pulse type and the 10000-sample tone alone.
// The cut lengths fall at different points of a usual 44-byte header: 12 ends before the first
// chunk, 30 lies inside the format chunk and 42 inside the data size field.
TEST_F(DocumentTest, RefusedFilesShowTheirMessageAndKeepTheSignal) {
  doc.onNewDocument();
  doc.onCommand(kCmdPulse);
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"rate.wav", wavBytes({.rate = 22050}, std::vector<std::int16_t>(50, 1)), "Not 44.1KHz 16bit '%1'"},
      {"eight.wav", wavBytes({.bits = 8}, std::vector<std::int16_t>(50, 1)), "Not 44.1KHz 16bit '%1'"},
      {"plain.wav", "just some text, no sound", "Not WAV format '%1'"},
      {"nochannels.wav", wavBytes({.channels = 0}, std::vector<std::int16_t>(50, 1)), "Not WAV format '%1'"},
      // A file cut short inside its header says why nothing was loaded, like any other non-WAV file.
      {"nochunks.wav", wavBytes({}, std::vector<std::int16_t>(50, 1)).substr(0, 12), "Not WAV format '%1'"},
      {"cutfmt.wav", wavBytes({}, std::vector<std::int16_t>(50, 1)).substr(0, 30), "Not WAV format '%1'"},
      {"cutdatasize.wav", wavBytes({}, std::vector<std::int16_t>(50, 1)).substr(0, 42), "Not WAV format '%1'"},
  };
  for (const auto& c : cases) {
    const std::string path = tempPath(c.name);
    writeFile(path, c.bytes);
    // Cleared for each case, so the count of one below belongs to this file alone.
    boxes.clear();
    EXPECT_FALSE(doc.onOpenDocument(QString::fromStdString(path))) << c.name;
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.message).arg(QString::fromStdString(path)));
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconWarning);
    std::remove(path.c_str());
  }
  // No file is written under this name, so opening itself fails and gives a different message from
  // the format refusals.
  const QString missing = QString::fromStdString(tempPath("missing.wav"));
  boxes.clear();
  EXPECT_FALSE(doc.onOpenDocument(missing));
  EXPECT_EQ(boxes.lastText(), QStringLiteral("Unable to open '%1'").arg(missing));
  // Nothing was lost: the type and the tone are as they were.
  EXPECT_EQ(doc.signalType(), kPulse);
  EXPECT_EQ(doc.source().fileSampleCount(), 10000u);
}

TEST_F(DocumentTest, SaveWritesNothing) {
  const std::string path = tempPath("keep.wav");
  const std::string bytes = wavBytes({}, std::vector<std::int16_t>(64, 5));
  writeFile(path, bytes);
  ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
  // With a path set and the document marked modified, the save has both a target and a reason to
  // write; unchanged bytes then show that it reports success without touching the file.
  doc.setPathName(QString::fromStdString(path), false);
  doc.setModified(true);
  EXPECT_TRUE(doc.doFileSave());
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), bytes);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lamello::test
