#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string g_title, g_message;
void capture(const char* title, const char* message) {
  g_title = title;
  g_message = message;
}
}  // namespace

TEST(Fatal, PresenterReceivesTitleAndMessage) {
  auto previous = platform::setFatalPresenter(capture);
  platform::reportFatal("ORV fatal error", "orv: bad file");
  EXPECT_EQ(g_title, "ORV fatal error");
  EXPECT_EQ(g_message, "orv: bad file");
  EXPECT_EQ(platform::setFatalPresenter(previous), &capture);
}

TEST(Fatal, WithoutPresenterMessageGoesToStandardError) {
  auto previous = platform::setFatalPresenter(nullptr);
  testing::internal::CaptureStderr();
  platform::reportFatal("ORV fatal error", "orv: bad file");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "orv: bad file\n");
  platform::setFatalPresenter(previous);
}
