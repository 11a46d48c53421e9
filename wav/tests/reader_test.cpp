#include "wavread/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "wavgen/wavimage.h"

namespace {

using wavgen::WavChunk;
using wavgen::WavImage;
using wavread::Policy;
using wavread::Reader;
using wavread::Status;

// A file of the test's own in a private folder, removed at the end.
class WavReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/wavread-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override
    {
        std::remove(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    std::string write(const WavImage& image)
    {
        path_ = dir_ + "/sound.wav";
        EXPECT_TRUE(image.write(path_));
        return path_;
    }
    std::string writeBytes(const std::vector<std::uint8_t>& bytes)
    {
        path_ = dir_ + "/sound.wav";
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path_;
    }

    std::string dir_;
    std::string path_;
};

WavImage stereo16(int frames)
{
    WavImage w;
    w.channels = 2;
    w.rate = 44100;
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<std::int16_t>(100 * i));
        s.push_back(static_cast<std::int16_t>(-100 * i - 1));
    }
    w.data = wavgen::pcm16Bytes(s);
    return w;
}

// ---- what the walk and each policy accept -------------------------------------------------

struct WalkCase {
    const char* name;
    std::function<void(WavImage&)> bend;
    Status monoOrStereo, pcm16At44100, anyLayout;  // the result under each preset
    std::uint64_t frames;                           // when Ok
    std::uint64_t fileLengthFrames = 0;             // under Extent::FileLength, when not `frames`
};

TEST_F(WavReadTest, EachPolicyTakesOrRefusesAsItSays)
{
    const std::vector<WalkCase> cases = {
        {"plain stereo 16-bit", [](WavImage&) {}, Status::Ok, Status::Ok, Status::Ok, 10},
        {"any RIFF size", [](WavImage& w) { w.riffSize = 0x12345678; }, Status::Ok, Status::Ok, Status::Ok, 10},
        {"not RIFF", [](WavImage& w) { w.riffTag = "RIFX"; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"not WAVE", [](WavImage& w) { w.waveTag = "WAVX"; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"no fmt", [](WavImage& w) { w.hasFmt = false; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"no data", [](WavImage& w) { w.hasData = false; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"fmt of 15 bytes", [](WavImage& w) { w.fmtSize = 15; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"fmt of 19 bytes", [](WavImage& w) { w.fmtSize = 19; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"fmt of 18 bytes", [](WavImage& w) { w.fmtSize = 18; }, Status::Ok, Status::Ok, Status::Ok, 10},
        {"no channel", [](WavImage& w) { w.channels = 0; }, Status::NotWav, Status::NotWav, Status::NotWav, 0},
        {"three channels", [](WavImage& w) { w.channels = 3; }, Status::Unsupported, Status::Ok, Status::Ok, 6},
        {"mono", [](WavImage& w) { w.channels = 1; }, Status::Ok, Status::Ok, Status::Ok, 20},
        {"format tag 3", [](WavImage& w) { w.formatTag = 3; }, Status::Unsupported, Status::Ok, Status::Ok, 10},
        {"8-bit", [](WavImage& w) { w.bits = 8; }, Status::Ok, Status::Unsupported, Status::Ok, 20},
        {"24-bit", [](WavImage& w) { w.bits = 24; }, Status::Unsupported, Status::Unsupported, Status::Unsupported, 0},
        {"rate 0", [](WavImage& w) { w.rate = 0; }, Status::Unsupported, Status::Unsupported, Status::Unsupported, 0},
        {"rate 1", [](WavImage& w) { w.rate = 1; }, Status::Ok, Status::Unsupported, Status::Ok, 10},
        {"empty data chunk at the end", [](WavImage& w) { w.data.clear(); }, Status::Ok, Status::Ok, Status::Ok, 0},
        {"rate 22050", [](WavImage& w) { w.rate = 22050; }, Status::Ok, Status::Unsupported, Status::Ok, 10},
        {"rate 2^30", [](WavImage& w) { w.rate = 1u << 30; }, Status::Unsupported, Status::Unsupported, Status::Ok, 10},
        {"rate 2^31", [](WavImage& w) { w.rate = 1u << 31; }, Status::Unsupported, Status::Unsupported,
         Status::Unsupported, 0},
        {"a refused format and no data", [](WavImage& w) { w.bits = 24; w.hasData = false; }, Status::NotWav,
         Status::NotWav, Status::NotWav, 0},
        {"chunks before fmt and data", [](WavImage& w) {
             w.beforeFmt = {WavChunk{"LIST", {1, 2, 3, 4}}};
             w.beforeData = {WavChunk{"fact", {0, 0, 0, 0}}, WavChunk{"junk", {9, 9}}};
         }, Status::Ok, Status::Ok, Status::Ok, 10},
        // 84 bytes on disk could hold 21 frames of 4 bytes.
        {"data claims more than the file holds", [](WavImage& w) { w.dataSizeField = 0x0FFFFFFE; }, Status::Ok,
         Status::Ok, Status::Ok, 10, 21},
        {"data claims less than the file holds", [](WavImage& w) { w.dataSizeField = 13; }, Status::Ok, Status::Ok,
         Status::Ok, 3},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavImage image = stereo16(10);
        c.bend(image);
        const std::string path = write(image);
        const std::pair<const Policy*, Status> runs[] = {{&wavread::kPcmMonoOrStereo, c.monoOrStereo},
                                                         {&wavread::kPcm16At44100, c.pcm16At44100},
                                                         {&wavread::kPcmAnyLayout, c.anyLayout}};
        for (const auto& [policy, expected] : runs) {
            Reader reader;
            EXPECT_EQ(reader.open(path, *policy), expected);
            const bool byLength = policy->extent == wavread::Extent::FileLength && c.fileLengthFrames != 0;
            const std::uint64_t frames = expected != Status::Ok ? 0 : byLength ? c.fileLengthFrames : c.frames;
            EXPECT_EQ(reader.frames(), frames);
        }
    }
}

TEST_F(WavReadTest, AChunkSteppedPastTheEndEndsTheWalk)
{
    WavImage image = stereo16(10);
    image.beforeData = {WavChunk{"junk", {1, 2}}};
    std::vector<std::uint8_t> bytes = image.bytes();
    // "junk" sits right after the 12-byte RIFF header and the 24-byte "fmt " chunk.
    ASSERT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "junk");
    bytes[40] = 0xE8;  // 1000 bytes claimed
    bytes[41] = 0x03;
    const std::string path = writeBytes(bytes);
    for (const Policy* policy : {&wavread::kPcmMonoOrStereo, &wavread::kPcm16At44100, &wavread::kPcmAnyLayout}) {
        Reader reader;
        EXPECT_EQ(reader.open(path, *policy), Status::NotWav);
    }
}

TEST_F(WavReadTest, AFileThatCannotBeOpenedSaysSo)
{
    Reader reader;
    EXPECT_EQ(reader.open(dir_ + "/missing.wav", wavread::kPcmAnyLayout), Status::CannotOpen);
    EXPECT_EQ(reader.open(dir_, wavread::kPcmAnyLayout) == Status::Ok, false);  // a folder is no WAV file
}

TEST_F(WavReadTest, OnlyARegularFileIsOpenedAndAFifoWithoutAWriterDoesNotWait)
{
    const std::string fifo = dir_ + "/pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string regular = write(stereo16(4));
    struct Case {
        std::string path;
        Status status;
        const char* failure;  // openFailure() after CannotOpen
    };
    const Case cases[] = {
        {fifo, Status::CannotOpen, "not a regular file"},
        {dir_, Status::CannotOpen, "not a regular file"},
        {"/dev/null", Status::CannotOpen, "not a regular file"},
        {dir_ + "/missing.wav", Status::CannotOpen, "No such file or directory"},
        {regular, Status::Ok, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reader reader;
        auto opened = std::async(std::launch::async, [&] { return reader.open(c.path, wavread::kPcmAnyLayout); });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Blocked waiting for a writer: be one, so that the open returns, and fail.
            const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            opened.wait();
            if (w >= 0)
                ::close(w);
            FAIL() << "the open waited";
        }
        EXPECT_EQ(opened.get(), c.status);
        if (c.failure) {
            EXPECT_EQ(reader.openFailure(), c.failure);
        }
    }
    ::unlink(fifo.c_str());
}

// ---- stepping over odd-sized chunks ---------------------------------------------------------

TEST_F(WavReadTest, OddChunksAreSteppedAsThePolicySays)
{
    struct Case {
        const char* name;
        bool padded;        // the file has pad bytes after odd chunks
        bool oddFmt;        // "fmt " of 17 bytes rather than an odd chunk before it
        Status padToEven;   // under a padding policy
        Status exact;       // under an exact-stepping policy
    };
    const Case cases[] = {
        {"padded odd chunk before fmt", true, false, Status::Ok, Status::NotWav},
        {"unpadded odd chunk before fmt", false, false, Status::NotWav, Status::Ok},
        {"padded fmt of 17 bytes", true, true, Status::Ok, Status::NotWav},
        {"unpadded fmt of 17 bytes", false, true, Status::NotWav, Status::Ok},
    };
    Policy padToEven = wavread::kPcmAnyLayout;
    padToEven.stepping = wavread::Stepping::PadToEven;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavImage image = stereo16(4);
        image.padOddChunks = c.padded;
        if (c.oddFmt)
            image.fmtSize = 17;
        else
            image.beforeFmt = {WavChunk{"LIST", {1, 2, 3}}};
        const std::string path = write(image);
        Reader a, b;
        EXPECT_EQ(a.open(path, padToEven), c.padToEven);
        EXPECT_EQ(b.open(path, wavread::kPcmAnyLayout), c.exact);
        if (c.padToEven == Status::Ok) {
            EXPECT_EQ(a.frames(), 4u);
        }
        if (c.exact == Status::Ok) {
            EXPECT_EQ(b.frames(), 4u);
        }
    }
}

// ---- the samples ------------------------------------------------------------------------------

TEST_F(WavReadTest, SixteenBitSamplesComeOutInterleavedAcrossReads)
{
    const std::string path = write(stereo16(1000));
    Reader reader;
    ASSERT_EQ(reader.open(path, wavread::kPcmMonoOrStereo), Status::Ok);
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> block(2 * 333);
    while (std::size_t got = reader.read16(block.data(), 333))
        all.insert(all.end(), block.begin(), block.begin() + 2 * got);
    ASSERT_EQ(all.size(), 2000u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(all[2 * i], static_cast<std::int16_t>(100 * i));
        EXPECT_EQ(all[2 * i + 1], static_cast<std::int16_t>(-100 * i - 1));
    }
    EXPECT_EQ(reader.framesLeft(), 0u);
    EXPECT_EQ(reader.read16(block.data(), 1), 0u);
}

TEST_F(WavReadTest, TheFormatIsReportedAsStored)
{
    WavImage image = stereo16(2);
    image.rate = 0x00ABCDEF;
    image.formatTag = 0xFFFE;
    const std::string path = write(image);
    Reader reader;
    ASSERT_EQ(reader.open(path, wavread::kPcmAnyLayout), Status::Ok);
    EXPECT_EQ(reader.format().rate, 0x00ABCDEFu);
    EXPECT_EQ(reader.format().formatTag, 0xFFFEu);
    EXPECT_EQ(reader.format().channels, 2u);
    EXPECT_EQ(reader.format().bits, 16u);
    EXPECT_EQ(reader.format().frameBytes(), 4u);
}

TEST_F(WavReadTest, EightBitSamplesAreCentredAndScaled)
{
    WavImage image;
    image.bits = 8;
    image.data = {0, 1, 127, 128, 129, 255};
    const std::string path = write(image);
    Reader reader;
    ASSERT_EQ(reader.open(path, wavread::kPcmMonoOrStereo), Status::Ok);
    std::vector<std::int16_t> s(6);
    ASSERT_EQ(reader.read16(s.data(), 6), 6u);
    EXPECT_EQ(s, (std::vector<std::int16_t>{-32768, -32512, -256, 0, 256, 32512}));
}

TEST_F(WavReadTest, BytesAreGivenAsStoredAndOnlyWholeFramesThatAreThere)
{
    WavImage image = stereo16(3);
    image.data.push_back(0x55);  // a frame cut short after three whole ones
    image.dataSizeField = 1000;
    const std::string path = write(image);
    Reader reader;
    ASSERT_EQ(reader.open(path, wavread::kPcmMonoOrStereo), Status::Ok);
    EXPECT_EQ(reader.frames(), 3u);
    std::vector<std::uint8_t> bytes(4 * 10);
    ASSERT_EQ(reader.readBytes(bytes.data(), 10), 3u);
    bytes.resize(12);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(image.data.begin(), image.data.begin() + 12));
}

// The bytes after the last whole frame that the file holds come apart, once the whole frames have
// been read; the frame reads never give them. Expected counts from the sizes alone: held =
// min(stated, stored), whole frames = held / frame bytes, partial = held % frame bytes.
TEST_F(WavReadTest, TheBytesOfAFrameCutShortComeApartAfterTheWholeFrames)
{
    struct Case {
        unsigned channels, bits;
        std::size_t stored;                 // data bytes in the file
        std::optional<std::uint32_t> stated;  // the data size field, when not `stored`
        const Policy* policy;
    } cases[] = {
        {2, 16, 1203, {}, &wavread::kPcmMonoOrStereo},  {2, 16, 1200, {}, &wavread::kPcmMonoOrStereo},
        {2, 16, 1201, {}, &wavread::kPcmMonoOrStereo},  {1, 16, 11, {}, &wavread::kPcmMonoOrStereo},
        {2, 8, 7, {}, &wavread::kPcmMonoOrStereo},      {1, 8, 7, {}, &wavread::kPcmMonoOrStereo},
        {2, 16, 1203, 1000, &wavread::kPcmMonoOrStereo}, {2, 16, 3, {}, &wavread::kPcmMonoOrStereo},
        {2, 16, 1203, 5000, &wavread::kPcmMonoOrStereo}, {3, 16, 13, {}, &wavread::kPcm16At44100},
        {2, 16, 1203, {}, &wavread::kPcmAnyLayout},
        {2, 16, 1203, 1001, &wavread::kPcmMonoOrStereo},  // file bytes follow the cut frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + "x" + std::to_string(c.bits) + " bits, " + std::to_string(c.stored) +
                     " bytes stored");
        WavImage image;
        image.channels = static_cast<std::uint16_t>(c.channels);
        image.bits = static_cast<std::uint16_t>(c.bits);
        image.rate = 44100;
        for (std::size_t i = 0; i < c.stored; ++i)
            image.data.push_back(static_cast<std::uint8_t>(i * 37 + 5));
        image.dataSizeField = c.stated;
        const std::string path = write(image);
        const std::size_t frameBytes = c.channels * c.bits / 8;
        const std::size_t held = std::min<std::size_t>(c.stated.value_or(c.stored), c.stored);
        const std::size_t frames = held / frameBytes, partial = held % frameBytes;

        Reader reader;
        ASSERT_EQ(reader.open(path, *c.policy), Status::Ok);
        EXPECT_EQ(reader.frames(), frames);
        EXPECT_EQ(reader.partialFrameBytes(), partial);
        std::vector<std::uint8_t> bytes(held + 8, 0xEE);
        if (frames > 0) {
            EXPECT_EQ(reader.readPartialFrame(bytes.data()), 0u);  // not before the whole frames
            ASSERT_EQ(reader.readBytes(bytes.data(), frames - 1), frames - 1);
            EXPECT_EQ(reader.readPartialFrame(bytes.data()), 0u);
            ASSERT_EQ(reader.readBytes(bytes.data() + (frames - 1) * frameBytes, frames), 1u);
        }
        EXPECT_EQ(reader.readBytes(bytes.data(), 1), 0u);
        EXPECT_EQ(reader.readPartialFrame(bytes.data() + frames * frameBytes), partial);
        EXPECT_EQ(reader.readPartialFrame(bytes.data() + frames * frameBytes), 0u);  // once
        bytes.resize(held);
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(image.data.begin(), image.data.begin() + static_cast<std::ptrdiff_t>(held)));
    }
    // Frames that the file's length could hold beyond its end are silent: no frame was cut short.
    WavImage image = stereo16(3);
    image.data.push_back(0x55);
    image.dataSizeField = 1000;
    Reader reader;
    ASSERT_EQ(reader.open(write(image), wavread::kPcmAnyLayout), Status::Ok);
    EXPECT_EQ(reader.partialFrameBytes(), 0u);
}

TEST_F(WavReadTest, AHugeClaimInATinyFileGivesWhatTheExtentSays)
{
    // 144 bytes on disk, a data chunk claiming 0x0FFFFFFE bytes: 50 frames held, 72 that the
    // file's whole length could hold (those beyond its end silent).
    WavImage image;
    image.data.assign(100, 0x11);
    image.dataSizeField = 0x0FFFFFFE;
    const std::vector<std::uint8_t> bytes = image.bytes();
    ASSERT_EQ(bytes.size(), 144u);
    const std::string path = writeBytes(bytes);
    const struct {
        const Policy* policy;
        std::size_t frames;
    } cases[] = {{&wavread::kPcm16At44100, 50}, {&wavread::kPcmAnyLayout, 72}};
    for (const auto& c : cases) {
        Reader reader;
        ASSERT_EQ(reader.open(path, *c.policy), Status::Ok);
        EXPECT_EQ(reader.frames(), c.frames);
        std::vector<std::int16_t> got(100, 7);
        ASSERT_EQ(reader.read16(got.data(), got.size()), c.frames);
        std::vector<std::int16_t> expected(100, 7);
        std::fill(expected.begin(), expected.begin() + 50, std::int16_t{0x1111});
        std::fill(expected.begin() + 50, expected.begin() + static_cast<std::ptrdiff_t>(c.frames), std::int16_t{0});
        EXPECT_EQ(got, expected);
        EXPECT_EQ(reader.statedDataBytes(), 0x0FFFFFFEu);
    }
}

TEST_F(WavReadTest, EightBitFramesBeyondTheEndAreSilent)
{
    WavImage image;
    image.bits = 8;
    image.channels = 2;
    image.data = {0, 255};
    image.dataSizeField = 8;  // four frames promised, one held
    const std::string path = write(image);
    Reader bytesReader, samplesReader;
    ASSERT_EQ(bytesReader.open(path, wavread::kPcmAnyLayout), Status::Ok);
    std::vector<std::uint8_t> bytes(8, 7);
    ASSERT_EQ(bytesReader.readBytes(bytes.data(), 1), 1u);
    ASSERT_EQ(bytesReader.readBytes(bytes.data() + 2, 5), 3u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 255, 128, 128, 128, 128, 128, 128}));
    ASSERT_EQ(samplesReader.open(path, wavread::kPcmAnyLayout), Status::Ok);
    std::vector<std::int16_t> samples(8, 7);
    ASSERT_EQ(samplesReader.read16(samples.data(), 4), 4u);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{-32768, 32512, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(samplesReader.read16(samples.data(), 4), 0u);
}

// A read that starts among the held frames and runs into the silent ones gives the rest of the held
// frames, then silence, exactly as many frames as asked and not a byte more.
TEST_F(WavReadTest, AReadAcrossTheEndOfTheHeldFramesGoesOnInSilence)
{
    WavImage image;
    image.bits = 8;
    image.channels = 2;
    image.data = {10, 20, 30, 40, 50, 60};
    image.dataSizeField = 12;  // six frames promised, three held
    Reader reader;
    ASSERT_EQ(reader.open(write(image), wavread::kPcmAnyLayout), Status::Ok);
    std::vector<std::uint8_t> bytes(16, 7);
    ASSERT_EQ(reader.readBytes(bytes.data(), 1), 1u);
    ASSERT_EQ(reader.readBytes(bytes.data() + 2, 4), 4u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 128, 128, 128, 128, 7, 7, 7, 7, 7, 7}));
    ASSERT_EQ(reader.readBytes(bytes.data() + 10, 5), 1u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 128, 128, 128, 128, 128, 128, 7, 7, 7, 7}));
}

TEST_F(WavReadTest, AWideFrameIsReadWhole)
{
    WavImage image;
    image.channels = 3000;  // 6000 bytes a frame, wider than the reader's block
    std::vector<std::int16_t> s(2 * 3000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(i);
    image.data = wavgen::pcm16Bytes(s);
    const std::string path = write(image);
    Reader reader;
    ASSERT_EQ(reader.open(path, wavread::kPcmAnyLayout), Status::Ok);
    std::vector<std::int16_t> got(s.size());
    ASSERT_EQ(reader.read16(got.data(), 2), 2u);
    EXPECT_EQ(got, s);
}

TEST_F(WavReadTest, TheFirstChannelComesAloneAcrossReads)
{
    struct Case {
        unsigned channels;  // 5000: a frame wider than the reader's block
        std::size_t frames;
        std::size_t perRead;
    };
    const Case cases[] = {{1, 9000, 4000}, {2, 5000, 3000}, {3, 5, 2}, {5000, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        WavImage image;
        image.channels = static_cast<std::uint16_t>(c.channels);
        std::vector<std::int16_t> s(c.frames * c.channels);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(i % c.channels == 0 ? i / c.channels + 1 : -7);
        image.data = wavgen::pcm16Bytes(s);
        const std::string path = write(image);
        Reader reader;
        ASSERT_EQ(reader.open(path, wavread::kPcmAnyLayout), Status::Ok);
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> part(c.perRead);
        while (std::size_t got = reader.readFirstChannel16(part.data(), c.perRead))
            all.insert(all.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got));
        ASSERT_EQ(all.size(), c.frames);
        for (std::size_t i = 0; i < c.frames; ++i)
            ASSERT_EQ(all[i], static_cast<std::int16_t>(i + 1)) << i;
    }
}

// With standard input closed the file opens as descriptor 0, which is a good descriptor.
TEST_F(WavReadTest, AFileOpenedAsDescriptorZeroIsRead)
{
    const std::string path = write(stereo16(5));
    const int saved = ::dup(0);
    ::close(0);
    Status status = Status::CannotOpen;
    std::int16_t s[10] = {};
    std::size_t frames = 0;
    {
        Reader reader;  // closes descriptor 0 at the end of this block, before it is given back
        status = reader.open(path, wavread::kPcmMonoOrStereo);
        frames = reader.read16(s, 5);
    }
    if (saved >= 0) {
        ::dup2(saved, 0);
        ::close(saved);
    }
    EXPECT_EQ(status, Status::Ok);
    EXPECT_EQ(frames, 5u);
    EXPECT_EQ(s[8], 400);
}

TEST_F(WavReadTest, ARefusedOpenLeavesNothingToRead)
{
    const std::string good = write(stereo16(5));
    Reader reader;
    ASSERT_EQ(reader.open(good, wavread::kPcmMonoOrStereo), Status::Ok);
    WavImage bad = stereo16(5);
    bad.bits = 24;
    const std::string path = write(bad);
    EXPECT_EQ(reader.open(path, wavread::kPcmMonoOrStereo), Status::Unsupported);
    std::int16_t s[2];
    EXPECT_EQ(reader.read16(s, 1), 0u);
    EXPECT_EQ(reader.framesLeft(), 0u);
    EXPECT_EQ(reader.partialFrameBytes(), 0u);
}

}  // namespace
