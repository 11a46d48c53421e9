#include "platform/machinekeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class MachineKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("machinekeys-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
    setenv("ORV_MACHINE_KEYS", path_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    unsetenv("ORV_MACHINE_KEYS");
  }
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::filesystem::path path_;
};

TEST_F(MachineKeys, FileIsChosenByEnvironment) { EXPECT_EQ(platform::machineKeyFile(), path_.string()); }

TEST_F(MachineKeys, MissingFileHoldsNoKeys) {
  EXPECT_TRUE(platform::machineSubkeys("SOFTWARE\\ORV\\ORV").empty());
  EXPECT_FALSE(platform::machineValue("SOFTWARE\\ORV\\ORV\\2.1", "BaseDir"));
}

TEST_F(MachineKeys, SubkeysAndValuesWithCrLfAndAnyCase) {
  write("; machine keys\r\n[SOFTWARE\\ORV\\ORV\\2.1]\r\nBaseDir = /opt/orv21\r\n"
        "[software\\orv\\orv\\10.0]\nbasedir=/opt/orv10\n[SOFTWARE\\ORV\\ORV\\10.0\\Extra]\nX=1\n"
        "[SOFTWARE\\Other\\1.0]\nBaseDir=/nowhere\n");
  EXPECT_EQ(platform::machineSubkeys("SOFTWARE\\ORV\\ORV"), (std::vector<std::string>{"2.1", "10.0"}));
  EXPECT_EQ(platform::machineValue("SOFTWARE\\ORV\\ORV\\2.1", "BaseDir").value_or(""), "/opt/orv21");
  EXPECT_EQ(platform::machineValue("SOFTWARE/ORV/ORV/10.0", "BASEDIR").value_or(""), "/opt/orv10");
  EXPECT_FALSE(platform::machineValue("SOFTWARE\\ORV\\ORV\\2.1", "Missing"));
}

}  // namespace
