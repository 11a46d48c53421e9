#pragma once
// Per-user folders after the XDG base-directory rules.
//
// userConfigHome() is $XDG_CONFIG_HOME when that holds an absolute path; a variable that is unset,
// empty or relative is ignored, and the folder is then <home>/.config, where <home> is $HOME when
// that is absolute, else the home folder of the user's account entry, else "/". The result has no
// trailing '/' (unless it is "/" itself). Read afresh on every call; any thread may call it.

#include <string>

namespace platform {

std::string userConfigHome();

}  // namespace platform
