#include "platform/plainfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using platform::PlainFileRead;

// What readPlainFile gives for each kind of thing at a path, read with a limit of 8 bytes.
TEST(PlainFile, OnlyAPlainFileWithinTheLimitIsRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plainfile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "f").string();
  const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  const struct {
    const char* name;
    std::function<void()> make;
    PlainFileRead result;
    std::string text;
  } cases[] = {
      {"missing", [] {}, PlainFileRead::CannotOpen, ""},
      {"fifo without a writer", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, PlainFileRead::NotPlain, ""},
      {"folder", [&] { std::filesystem::create_directory(path); }, PlainFileRead::NotPlain, ""},
      {"empty", [&] { write(""); }, PlainFileRead::Read, ""},
      {"at the limit", [&] { write("12345678"); }, PlainFileRead::Read, "12345678"},
      {"one byte over", [&] { write("123456789"); }, PlainFileRead::TooLarge, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    c.make();
    std::string text = "left over";
    EXPECT_EQ(platform::readPlainFile(path, 8, text), c.result);
    EXPECT_EQ(text, c.text);
  }
  std::filesystem::remove_all(dir);
}

// A private folder with one plain file of 5000 bytes and a FIFO, removed at the end.
class PlainFileReads : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/plainfile-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    plain_ = dir_ + "/plain";
    std::ofstream(plain_, std::ios::binary) << std::string(5000, 'p');
    fifo_ = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, plain_, fifo_;
};

std::size_t openDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}


// Neither a refusal nor a read keeps a descriptor open.
TEST_F(PlainFileReads, EveryOpenIsClosedAgain) {
  const std::size_t before = openDescriptors();
  std::string text;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(platform::readPlainFile(fifo_, 8192, text), PlainFileRead::NotPlain);
    ASSERT_EQ(platform::readPlainFile(plain_, 8192, text), PlainFileRead::Read);
    ASSERT_EQ(platform::readPlainFile(plain_, 100, text), PlainFileRead::TooLarge);
    ASSERT_EQ(platform::openPlainFile(dir_), platform::kNotPlain);
  }
  EXPECT_EQ(openDescriptors(), before);
}

// errno left at EINTR by something earlier is no reason to read again: the read ends, whole.
TEST_F(PlainFileReads, AnEarlierEintrDoesNotKeepTheReadGoing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::alarm(60);  // a bound on a read that never ends: SIGALRM fails the test
        errno = EINTR;
        std::string text;
        const bool whole = platform::readPlainFile(plain_, 8192, text) == PlainFileRead::Read &&
                           text == std::string(5000, 'p');
        std::_Exit(whole ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A file that opens as plain but cannot be read (the process's own memory at address 0) is a read
// error, not an empty file.
TEST_F(PlainFileReads, AReadErrorIsReported) {
  std::string text = "left over";
  EXPECT_EQ(platform::readPlainFile("/proc/self/mem", 8192, text), PlainFileRead::ReadError);
  EXPECT_EQ(text, "");
}

// With standard input closed the file opens as descriptor 0, which is a good descriptor.
TEST_F(PlainFileReads, DescriptorZeroIsAGoodOpen) {
  const int saved = ::dup(0);
  ::close(0);
  std::string text;
  const PlainFileRead read = platform::readPlainFile(plain_, 8192, text);
  const int fd = platform::openPlainFile(plain_);
  if (fd >= 0) ::close(fd);
  if (saved >= 0) {
    ::dup2(saved, 0);
    ::close(saved);
  }
  EXPECT_EQ(read, PlainFileRead::Read);
  EXPECT_EQ(text.size(), 5000u);
  EXPECT_EQ(fd, 0);
}

}  // namespace
