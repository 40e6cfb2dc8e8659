// Key names as stored and as shown.
#include <SDL3/SDL_keyboard.h>

#include <string_view>

#include "models/bindings/panel.h"

namespace KavriControls {

// An entry in the file under the binding's key wins; otherwise SDL names the row's default
// scancode from the table. A row that is no binding gets an empty name.
std::string Panel::KeyName(int index) const {
  if (!is_binding_row(index)) return {};
  std::string value;
  if (Find(binding_key(index), value)) return value;
  return SDL_GetScancodeName(kBindings[index].key);
}

std::string Panel::ShortName(const std::string& name) {
  struct Short {
    std::string_view full, brief;
  };
  static constexpr Short map[] = {
      {"Left Shift", "LShift"}, {"Right Shift", "RShift"}, {"Left Ctrl", "LCtrl"}, {"Right Ctrl", "RCtrl"},
      {"Left Alt", "LAlt"},     {"Right Alt", "RAlt"},     {"Backspace", "Bksp"},  {"Return", "Enter"},
      {"Escape", "Esc"},        {"Keypad 0", "KP0"},       {"Keypad 1", "KP1"},    {"Keypad 2", "KP2"},
      {"Keypad 3", "KP3"},      {"Keypad 4", "KP4"},       {"Keypad 5", "KP5"},    {"Keypad 6", "KP6"},
      {"Keypad 7", "KP7"},      {"Keypad 8", "KP8"},       {"Keypad 9", "KP9"},    {"CapsLock", "Caps"},
      {"Page Up", "PgUp"},      {"Page Down", "PgDn"},
  };
  // An empty name shows as a dash.
  if (name.empty()) return "-";
  // Exact, case-sensitive match on the full name: "Left Shift" gives "LShift", while "left shift"
  // finds no entry.
  for (const Short& entry : map) {
    if (name == entry.full) return std::string(entry.brief);
  }
  // A name missing from the table passes through as it is.
  return name;
}

}  // namespace KavriControls
