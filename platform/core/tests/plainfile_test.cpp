#include "platform/plainfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
