#pragma once
// Environment variables changed for one scope: every variable the guard touched gets back the
// value it had before the guard first changed it (or is unset again) when the guard ends.
//
// Lifecycle: make one on the stack (or as a test fixture's member) and set through it; the
// destructor restores, newest change first. Not thread-safe, as setenv is not.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class EnvGuard {
public:
    EnvGuard() = default;
    // Each pair: a name and its value (null unsets it).
    EnvGuard(std::initializer_list<std::pair<const char*, const char*>> settings);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
