#pragma once
// Accelerator keys: the tables' key names as key combinations, and a pressed key as one.

#include <QKeyCombination>
#include <QString>

#include <optional>

class QKeyEvent;

namespace platform {

// "Ctrl+N", "Shift+Delete", "Alt+Backspace", "F6", "S", "Esc" ...; nothing for an unknown name.
std::optional<QKeyCombination> parseKeyCombination(const QString& keys);

// The key of a key press with its Ctrl, Shift, Alt and Meta modifiers (keypad flag dropped).
QKeyCombination keyCombinationOf(const QKeyEvent& event);

}  // namespace platform
