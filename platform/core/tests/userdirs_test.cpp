// Where per-user settings live: XDG_CONFIG_HOME only when it is an absolute path.
#include "platform/userdirs.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDirs, ConfigHomeIsAnAbsoluteXdgConfigHomeElseHomeDotConfig) {
  const std::string home = "/tmp/userdirs-home";
  ScopedEnv homeEnv("HOME", home);
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, home + "/.config"},
      {"", home + "/.config"},
      {"cfg", home + "/.config"},            // relative: ignored
      {"./cfg", home + "/.config"},
      {"~/cfg", home + "/.config"},          // no shell expands it: relative too
      {"../x/.config", home + "/.config"},
      {" /tmp/lead", home + "/.config"},     // begins with a blank, not with '/'
      {"/srv/conf", "/srv/conf"},
      {"/srv/conf/", "/srv/conf"},
      {"/", "/"},
      {"//", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? "XDG_CONFIG_HOME=\"" + *c.xdg + "\"" : std::string("XDG_CONFIG_HOME unset"));
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(platform::userConfigHome(), c.expected);
  }
}

TEST(UserDirs, ARelativeOrMissingHomeFallsBackToTheAccountsHome) {
  ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");
  const passwd* account = getpwuid(getuid());
  const std::string accountHome = account && account->pw_dir[0] == '/' ? account->pw_dir : "";
  const std::string expected = accountHome.empty() || accountHome == "/" ? "/.config" : accountHome + "/.config";
  for (const std::optional<std::string>& home : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                 std::optional<std::string>{"rel/home"}}) {
    SCOPED_TRACE(home ? "HOME=\"" + *home + "\"" : std::string("HOME unset"));
    ScopedEnv homeEnv("HOME", home);
    EXPECT_EQ(platform::userConfigHome(), expected);
  }
  ScopedEnv slash("HOME", "/home/someone//");
  EXPECT_EQ(platform::userConfigHome(), "/home/someone/.config");
}

}  // namespace
