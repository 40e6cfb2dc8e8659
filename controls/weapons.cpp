// Weapon slots: the switch button every slot key presses, and the buttons each slot adds to it.
#include <imgui.h>

#include <string>

#include "controls/panel.h"
#include "controls/widgets.h"

namespace KavriControls {

// Each slot's combination when the file has no "weaponN" entry for it, in the form SplitCombo
// reads; entry 0 is slot 1.
const char* const kWeaponDefaults[kWeaponSlotCount] = {
    "square", "cross", "circle", "triangle", "square+triangle", "square+cross", "circle+triangle", "circle+cross",
};

namespace {
constexpr float kComboIndent = 14;
constexpr float kPartComboWidth = 118;
}  // namespace

// Only the first "+" splits, so "a+b+c" gives "a" and "b+c"; with no "+", "circle" gives "circle"
// and an empty second half.
std::pair<std::string, std::string> SplitCombo(const std::string& value) {
  const size_t plus = value.find('+');
  if (plus == std::string::npos) return {Panel::Trim(value), {}};
  return {Panel::Trim(value.substr(0, plus)), Panel::Trim(value.substr(plus + 1))};
}

// Either half empty drops the "+": ("", "cross") gives "cross", and two empty halves give an empty
// value.
std::string JoinCombo(const std::string& first, const std::string& second) {
  if (second.empty()) return first;
  if (first.empty()) return second;
  return first + "+" + second;
}

// Shows the "weapon_switch" entry, or "r1" when it is absent, and writes a pick to the file at
// once; the ID scope keeps this row's combo apart from others named alike.
void Panel::WeaponSwitchRow() {
  const std::string current = Get("weapon_switch", "r1");
  ImGui::AlignTextToFramePadding();
  const float right = content_right();
  ImGui::TextUnformatted("Weapon switch button");
  ImGui::SameLine(right - 170);
  ImGui::SetNextItemWidth(160);
  ImGui::PushID("wsw");
  const int chosen = button_combo("##sw", current);
  if (chosen >= 0) Set("weapon_switch", kPsNames[chosen].value, true);
  ImGui::PopID();

  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextDisabled("%s",
                      "Each slot key presses the switch button plus the buttons chosen under it, as in the game's "
                      "own weapon select. Match them to your in-game controller layout.");
  ImGui::PopTextWrapPos();
}

void Panel::WeaponCombos(int slot) {
  // Slot 0 reads and writes "weapon1"; an out-of-range slot returns before drawing anything.
  if (slot < 0 || slot >= kWeaponSlotCount) return;
  const std::string key = "weapon" + std::to_string(slot + 1);
  auto [first, second] = SplitCombo(Get(key, kWeaponDefaults[slot]));

  ImGui::Indent(kComboIndent);
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("presses");
  std::string* parts[2] = {&first, &second};
  for (int p = 0; p < 2; ++p) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kPartComboWidth);
    ImGui::PushID(p);
    const int chosen = button_combo("##b", *parts[p]);
    if (chosen >= 0) {
      *parts[p] = kPsNames[chosen].value;
      // The picked half is joined with the other half's current value, so changing one combo keeps
      // the other's choice.
      Set(key, JoinCombo(first, second), true);
    }
    ImGui::PopID();
  }
  ImGui::Unindent(kComboIndent);
}

}  // namespace KavriControls
