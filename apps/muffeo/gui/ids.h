#pragma once
// muffeo's own command ids and fixed texts.

#include "platform/commands.h"

namespace muffeo {

constexpr platform::CommandId kIdHomePage = 32771;

// The caption of the main frame and of the program's boxes.
inline constexpr const char* kCaption = "Muffovia";
// The program's home page.
inline constexpr const char* kHomePage = "https://orvane.example.org/resource/muffeo/";

}  // namespace muffeo
