// Weapon slots: the switch button every slot key presses, and the buttons each slot adds to it.
#include <imgui.h>

#include <string>

#include "models/bindings/panel.h"
#include "screens/controls/layout.h"
#include "screens/controls/widgets.h"
#include "text/language.h"
#include "ui/text.h"

namespace KavriControls {

// Splits only at the first '+', trimming both sides with Panel::Trim: "L1 + R1" gives {"L1",
// "R1"}. A value without '+' gives the trimmed value and an empty second part.
std::pair<std::string, std::string> SplitCombo(const std::string& value) {
  const size_t plus = value.find('+');
  if (plus == std::string::npos) return {Panel::Trim(value), {}};
  return {Panel::Trim(value.substr(0, plus)), Panel::Trim(value.substr(plus + 1))};
}

// Inverse of SplitCombo: an empty side drops the '+', so a one-button slot is stored as that
// button alone, and two empty sides give an empty string.
std::string JoinCombo(const std::string& first, const std::string& second) {
  if (second.empty()) return first;
  if (first.empty()) return second;
  return first + "+" + second;
}

void Panel::WeaponSwitchRow() {
  const std::string current = Get(kWeaponSwitchKey, kWeaponSwitchDefault);
  row_label(tr("Weapon switch button"), row_control_x());
  ImGui::SetNextItemWidth(kRowControlWidth);
  ImGui::PushID("wsw");
  const int chosen = button_combo("##sw", current);
  // chosen is -1 on frames with no pick, so nothing is written then.
  if (chosen >= 0) Set(kWeaponSwitchKey, kPsNames[chosen].value, true);
  ImGui::PopID();

  hint_text(
      tr("Each slot key presses the switch button plus the buttons chosen under it, as in the game's own "
         "weapon select. Match them to your in-game controller layout."));
}

void Panel::WeaponCombos(int slot) {
  // Guards the kWeaponDefaults index; slot 0 reads and writes the key "weapon1".
  if (slot < 0 || slot >= kWeaponSlotCount) return;
  const std::string key = "weapon" + std::to_string(slot + 1);
  auto [first, second] = SplitCombo(Get(key, kWeaponDefaults[slot]));

  ImGui::Indent(kSlotComboIndent);
  ImGui::AlignTextToFramePadding();
  hint_text(tr("presses"));
  // Lets one loop draw both combos; PushID(p) keeps their shared "##b" id apart.
  std::string* parts[2] = {&first, &second};
  for (int p = 0; p < 2; ++p) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kSlotPartWidth);
    ImGui::PushID(p);
    const int chosen = button_combo("##b", *parts[p]);
    if (chosen >= 0) {
      *parts[p] = kPsNames[chosen].value;
      // Stores both halves together, so picking the second part keeps the first: first "L1" plus a
      // picked "R1" is saved as "L1+R1".
      Set(key, JoinCombo(first, second), true);
    }
    ImGui::PopID();
  }
  ImGui::Unindent(kSlotComboIndent);
}

}  // namespace KavriControls
