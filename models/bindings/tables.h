// Everything the controls editor knows before it reads a file: the bindings and their defaults,
// the controller buttons, the mouse settings, the weapon slots and the list groups. Each lives
// here once; the store, the CONTROLS screen and the tests all read these tables. Where the
// screen draws them is its own (screens/controls/layout.h).
#pragma once

#include <SDL3/SDL_scancode.h>

#include <string>

#include "text/marks.h"

namespace KavriControls {

// ---- list groups --------------------------------------------------------------------------

inline constexpr const char* kMovementGroup = N_("Movement (left stick)");
inline constexpr const char* kCameraGroup = N_("Camera keys (right stick)");
inline constexpr const char* kButtonsGroup = N_("Buttons");
inline constexpr const char* kDpadGroup = N_("D-pad");
inline constexpr const char* kWeaponGroup = N_("Weapon slots");

// The plain list (no picture) shows every group, in this order.
inline constexpr const char* kAllGroups[] = {kMovementGroup, kCameraGroup, kButtonsGroup, kDpadGroup, kWeaponGroup};
// Beside the picture the list shows only the groups the picture has no place for.
inline constexpr const char* kSideListGroups[] = {kMovementGroup, kCameraGroup, kWeaponGroup};

// ---- key bindings -------------------------------------------------------------------------

struct Binding {
  const char* name;   // settings key is "key_" + name
  const char* label;  // shown text
  SDL_Scancode key;   // default
  const char* group;  // list group title
};

// The row number is the binding's index everywhere: capture, widget ids, conflict and reset order.
inline constexpr int kBindingCount = 33;
inline constexpr Binding kBindings[kBindingCount] = {
    {"move_up", N_("Forward (left stick up)"), SDL_SCANCODE_W, kMovementGroup},
    {"move_left", N_("Left"), SDL_SCANCODE_A, kMovementGroup},
    {"move_down", N_("Back"), SDL_SCANCODE_S, kMovementGroup},
    {"move_right", N_("Right"), SDL_SCANCODE_D, kMovementGroup},
    {"look_up", N_("Camera up (right stick up)"), SDL_SCANCODE_UP, kCameraGroup},
    {"look_left", N_("Camera left"), SDL_SCANCODE_LEFT, kCameraGroup},
    {"look_down", N_("Camera down"), SDL_SCANCODE_DOWN, kCameraGroup},
    {"look_right", N_("Camera right"), SDL_SCANCODE_RIGHT, kCameraGroup},
    {"cross", N_("Cross"), SDL_SCANCODE_SPACE, kButtonsGroup},
    {"circle", N_("Circle"), SDL_SCANCODE_LSHIFT, kButtonsGroup},
    {"square", N_("Square"), SDL_SCANCODE_E, kButtonsGroup},
    {"triangle", N_("Triangle"), SDL_SCANCODE_Q, kButtonsGroup},
    {"l1", "L1", SDL_SCANCODE_LCTRL, kButtonsGroup},
    {"r1", "R1", SDL_SCANCODE_G, kButtonsGroup},
    {"l2", "L2", SDL_SCANCODE_R, kButtonsGroup},
    {"r2", "R2", SDL_SCANCODE_F, kButtonsGroup},
    {"l3", N_("L3 (left stick click)"), SDL_SCANCODE_Z, kButtonsGroup},
    {"r3", N_("R3 (right stick click)"), SDL_SCANCODE_C, kButtonsGroup},
    {"options", N_("Options"), SDL_SCANCODE_RETURN, kButtonsGroup},
    {"touchpad_left", N_("Touchpad (left)"), SDL_SCANCODE_TAB, kButtonsGroup},
    {"touchpad_right", N_("Touchpad (right)"), SDL_SCANCODE_BACKSPACE, kButtonsGroup},
    {"dpad_up", N_("D-pad up"), SDL_SCANCODE_I, kDpadGroup},
    {"dpad_down", N_("D-pad down"), SDL_SCANCODE_K, kDpadGroup},
    {"dpad_left", N_("D-pad left"), SDL_SCANCODE_J, kDpadGroup},
    {"dpad_right", N_("D-pad right"), SDL_SCANCODE_L, kDpadGroup},
    {"weapon1", N_("Weapon slot 1"), SDL_SCANCODE_1, kWeaponGroup},
    {"weapon2", N_("Weapon slot 2"), SDL_SCANCODE_2, kWeaponGroup},
    {"weapon3", N_("Weapon slot 3"), SDL_SCANCODE_3, kWeaponGroup},
    {"weapon4", N_("Weapon slot 4"), SDL_SCANCODE_4, kWeaponGroup},
    {"weapon5", N_("Weapon slot 5"), SDL_SCANCODE_5, kWeaponGroup},
    {"weapon6", N_("Weapon slot 6"), SDL_SCANCODE_6, kWeaponGroup},
    {"weapon7", N_("Weapon slot 7"), SDL_SCANCODE_7, kWeaponGroup},
    {"weapon8", N_("Weapon slot 8"), SDL_SCANCODE_8, kWeaponGroup},
};

// Whether `row` is a row of kBindings, and the settings key of the binding in it.
inline bool is_binding_row(int row) { return row >= 0 && row < kBindingCount; }
inline std::string binding_key(int row) { return std::string("key_") + kBindings[row].name; }

// ---- controller buttons -------------------------------------------------------------------

// A controller button as stored (value) and as offered in the combo boxes (label).
struct PsName {
  const char* value;
  const char* label;
};
inline constexpr int kPsNameCount = 18;
inline constexpr PsName kPsNames[kPsNameCount] = {
    {"", N_("(nothing)")},
    {"cross", N_("Cross")},
    {"circle", N_("Circle")},
    {"square", N_("Square")},
    {"triangle", N_("Triangle")},
    {"l1", "L1"},
    {"r1", "R1"},
    {"l2", "L2"},
    {"r2", "R2"},
    {"l3", "L3"},
    {"r3", "R3"},
    {"options", N_("Options")},
    {"touchpad_left", N_("Touchpad (left)")},
    {"touchpad_right", N_("Touchpad (right)")},
    {"up", N_("D-pad up")},
    {"down", N_("D-pad down")},
    {"left", N_("D-pad left")},
    {"right", N_("D-pad right")},
};

// ---- mouse --------------------------------------------------------------------------------

// A mouse setting and the text it reads as while the file has no entry for it; "Reset mouse"
// writes that same text.
struct MouseSetting {
  const char* key;
  const char* fallback;
};
inline constexpr MouseSetting kMouseLook{"mouse_look", "1"};
inline constexpr MouseSetting kMouseSensitivity{"mouse_sens", "1.00"};
inline constexpr MouseSetting kMouseInvertY{"mouse_invert_y", "0"};
// In the order "Reset mouse" writes them.
inline constexpr MouseSetting kMouseSettings[] = {kMouseLook, kMouseSensitivity, kMouseInvertY};

inline constexpr float kSensitivityMin = 0.2f;
inline constexpr float kSensitivityMax = 3.0f;

// A mouse button or wheel direction and the controller button it presses by default.
struct MouseButton {
  const char* key;
  const char* label;
  const char* fallback;
};
inline constexpr int kMouseButtonCount = 7;
inline constexpr MouseButton kMouseButtons[kMouseButtonCount] = {
    {"mouse_left", N_("Left button"), "r2"},           {"mouse_right", N_("Right button"), "l2"},
    {"mouse_middle", N_("Middle button"), "r3"},       {"mouse_x1", N_("Side button 1 (back)"), "l1"},
    {"mouse_x2", N_("Side button 2 (forward)"), "r1"}, {"mouse_wheel_up", N_("Wheel up"), ""},
    {"mouse_wheel_down", N_("Wheel down"), ""},
};

// ---- weapon slots -------------------------------------------------------------------------

// The controller button every slot key presses together with the slot's own buttons.
inline constexpr const char* kWeaponSwitchKey = "weapon_switch";
inline constexpr const char* kWeaponSwitchDefault = "r1";

// The controller buttons each weapon slot presses together with the weapon switch button.
inline constexpr int kWeaponSlotCount = 8;
inline constexpr const char* kWeaponDefaults[kWeaponSlotCount] = {
    "square", "cross", "circle", "triangle", "square+triangle", "square+cross", "circle+triangle", "circle+cross",
};

}  // namespace KavriControls
