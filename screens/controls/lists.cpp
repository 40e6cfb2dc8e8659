// The list widgets of the CONTROLS tab: binding groups, the mouse section and the reset row.
#include <SDL3/SDL_keyboard.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "models/bindings/panel.h"
#include "screens/controls/layout.h"
#include "screens/controls/widgets.h"
#include "text/language.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace KavriControls {

namespace {

// Settings read as numbers take what the C library makes of them: junk reads as 0. An absent
// setting reads its fallback text the same way.
bool read_flag(const Panel& panel, const MouseSetting& setting) {
  return std::strtoll(panel.Get(setting.key, setting.fallback).c_str(), nullptr, 10) != 0;
}

float read_sensitivity(const Panel& panel) {
  const std::string value = panel.Get(kMouseSensitivity.key, kMouseSensitivity.fallback);
  const double x = std::strtod(value.c_str(), nullptr);
  // "nan", "1e999" and "1e300" parse, but give the slider nothing it can place (and a double
  // beyond the float range has no float to become).
  return std::fabs(x) <= FLT_MAX ? static_cast<float>(x) : 0.0f;
}

// What the game may be given: typing into the slider (Ctrl+click) is not held to its range,
// and "nan" or "inf" type as well as any number. Out-of-range values go to the nearest end;
// a value that is no number at all is not written.
bool storable_sensitivity(float& x) {
  if (std::isnan(x)) return false;
  x = std::clamp(x, kSensitivityMin, kSensitivityMax);
  return true;
}

void set_flag(Panel& panel, const MouseSetting& setting, bool on) { panel.Set(setting.key, on ? "1" : "0", true); }

}  // namespace

float row_control_x() { return ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - kRowControlInset; }

namespace {

// The short name a combo shows for a controller button whose label is wider than the combo: the
// mark the controller bears (the face buttons' shapes, the D-pad's arrows), or the short name
// the picture's captions give it. The combo's list and its tooltip name it in full.
struct ShortButtonName {
  const char* value;  // a kPsNames value
  const char* name;   // as it stands, or (marked) to be translated
  bool translated;
};
constexpr ShortButtonName kShortButtonNames[] = {
    {"cross", "\u00D7", false},
    {"circle", "\u25CB", false},
    {"square", "\u25A1", false},
    {"triangle", "\u25B3", false},
    {"options", "OPTIONS", false},
    {"touchpad_left", N_("Pad L"), true},
    {"touchpad_right", N_("Pad R"), true},
    {"up", "\u2191", false},
    {"down", "\u2193", false},
    {"left", "\u2190", false},
    {"right", "\u2192", false},
};

const char* short_button_name(const PsName& button) {
  for (const ShortButtonName& entry : kShortButtonNames) {
    if (entry.value == std::string_view(button.value)) return entry.translated ? tr(entry.name) : entry.name;
  }
  return tr(button.label);
}

}  // namespace

const char* const kButtonMarks = "\u00D7\u25CB\u25A1\u25B3\u2191\u2193\u2190\u2192";

int button_combo(const char* id, const std::string& current) {
  const PsName* shown = &kPsNames[0];
  for (const PsName& choice : kPsNames) {
    if (current == choice.value) shown = &choice;
  }
  // A value that is none of the choices shows as it stands, as the file holds it.
  const bool known = current.empty() || shown != &kPsNames[0];
  const std::string label = known ? tr(shown->label) : current;
  const float room = ImGui::CalcItemWidth() - ImGui::GetFrameHeight() - ImGui::GetStyle().FramePadding.x;
  const bool shortened = known && ImGui::CalcTextSize(label.c_str()).x > room;
  const std::string preview = shortened ? short_button_name(*shown) : label;
  int chosen = -1;
  if (!begin_combo(id, preview.c_str())) {
    if (shortened) ImGui::SetItemTooltip("%s", label.c_str());
    return chosen;
  }
  for (int i = 0; i < kPsNameCount; ++i) {
    ImGui::PushID(i);  // the row's id is its place, whatever its words
    if (ImGui::Selectable((std::string(tr(kPsNames[i].label)) + "###row").c_str(), current == kPsNames[i].value)) {
      chosen = i;
    }
    ImGui::PopID();
  }
  ImGui::EndCombo();
  return chosen;
}

void Panel::DrawGroup(const char* title) {
  ReloadCheck();
  separator_text(tr(title));
  const bool weapons = std::string(title) == kWeaponGroup;
  if (weapons) WeaponSwitchRow();

  int slot = 0;
  for (int i = 0; i < kBindingCount; ++i) {
    if (std::string(kBindings[i].group) != title) continue;
    ImGui::PushID(i + 1000);
    row_label(tr(kBindings[i].label), row_control_x());
    std::string text;
    if (capture == i) {
      text = tr("Press a key...");
    } else {
      text = KeyName(i);
      if (text.empty()) text = tr("(none)");
    }
    // Shown whole, since key names may hold "#" ("Keypad #"); "###key" keeps the button's
    // identity while its text changes.
    if (text_button(text, "###key", ImVec2(kRowControlWidth, 0))) ToggleCapture(i);
    if (weapons) WeaponCombos(slot++);
    ImGui::PopID();
  }
}

void Panel::DrawMouse() {
  ReloadCheck();
  separator_text(tr("Mouse"));

  bool look = read_flag(*this, kMouseLook);
  if (wrapped_checkbox(tr("Mouse look (the camera follows the mouse)"), "###mouse_look", &look)) {
    set_flag(*this, kMouseLook, look);
  }

  float sensitivity = read_sensitivity(*this);
  // The slider gives way to a label longer than the English one rather than push it out of the list.
  const char* sensitivity_label = tr("Sensitivity");
  ImGui::SetNextItemWidth(std::min(kSensitivityWidth, ImGui::GetContentRegionAvail().x -
                                                          ImGui::CalcTextSize(sensitivity_label).x -
                                                          ImGui::GetStyle().ItemInnerSpacing.x));
  if (ImGui::SliderFloat((std::string(sensitivity_label) + "###sensitivity").c_str(), &sensitivity, kSensitivityMin,
                         kSensitivityMax, "%.2f") &&
      storable_sensitivity(sensitivity)) {
    Set(kMouseSensitivity.key, Num(sensitivity), true);
  }

  bool invert = read_flag(*this, kMouseInvertY);
  if (wrapped_checkbox(tr("Invert vertical look"), "###invert_look", &invert)) set_flag(*this, kMouseInvertY, invert);

  // Wrapped: beside the picture the list is narrower than this sentence.
  hint_text(tr("F8 frees or recaptures the mouse while playing. A controller is not affected."));

  separator_text(tr("Mouse buttons"));
  for (int r = 0; r < kMouseButtonCount; ++r) {
    const MouseButton& button = kMouseButtons[r];
    const std::string current = Get(button.key, button.fallback);
    ImGui::PushID(r);
    row_label(tr(button.label), row_control_x());
    ImGui::SetNextItemWidth(kRowControlWidth);
    const int chosen = button_combo("##mb", current);
    if (chosen >= 0) Set(button.key, kPsNames[chosen].value, true);
    ImGui::PopID();
  }
}

void Panel::DrawResets() {
  ImGui::Spacing();
  if (ImGui::Button((std::string(tr("Reset keys")) + "###reset_keys").c_str())) {
    for (const Binding& binding : kBindings) {
      Set(std::string("key_") + binding.name, SDL_GetScancodeName(binding.key), false);
    }
    Set(kWeaponSwitchKey, kWeaponSwitchDefault, false);
    for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
      Set("weapon" + std::to_string(slot + 1), kWeaponDefaults[slot], false);
    }
    Save();
    EndCapture(tr("Keys and weapon slots are back to their defaults."));
  }
  ImGui::SameLine();
  if (ImGui::Button((std::string(tr("Reset mouse")) + "###reset_mouse").c_str())) {
    for (const MouseSetting& setting : kMouseSettings) Set(setting.key, setting.fallback, false);
    for (const MouseButton& button : kMouseButtons) Set(button.key, button.fallback, false);
    Save();
    status = tr("Mouse settings are back to their defaults.");
  }
}

}  // namespace KavriControls
