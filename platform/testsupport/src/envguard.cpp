#include "testsupport/envguard.h"

#include <cstdlib>

namespace testsupport {

EnvGuard::EnvGuard(std::initializer_list<std::pair<const char*, const char*>> settings)
{
    for (const auto& [name, value] : settings) {
        if (value)
            set(name, value);
        else
            unset(name);
    }
}

EnvGuard::~EnvGuard()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void EnvGuard::remember(const std::string& name)
{
    for (const auto& entry : saved_)
        if (entry.first == name)
            return;  // the value before the first change is the one to restore
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

void EnvGuard::set(const std::string& name, const std::string& value)
{
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name)
{
    remember(name);
    unsetenv(name.c_str());
}

}  // namespace testsupport
