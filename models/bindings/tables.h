// Everything the controls editor knows before it reads a file: the bindings and their defaults,
// the controller buttons, the mouse settings, the weapon slots, the list groups, the captions on
// the controller picture and the sizes of the tab's rows. Each lives here once; the store, the
// views and the tests all read these tables.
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
  const char* name;       // settings key is "key_" + name
  const char* label;      // shown text
  SDL_Scancode key;       // default
  const char* group;      // list group title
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
    {"mouse_left", N_("Left button"), "r2"},
    {"mouse_right", N_("Right button"), "l2"},
    {"mouse_middle", N_("Middle button"), "r3"},
    {"mouse_x1", N_("Side button 1 (back)"), "l1"},
    {"mouse_x2", N_("Side button 2 (forward)"), "r1"},
    {"mouse_wheel_up", N_("Wheel up"), ""},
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

// ---- the panel and the controller picture --------------------------------------------------

// The tab's whole content area is one panel in the frame background colour, with these corners.
inline constexpr float kPanelRounding = 12;

// The picture's own design space is 1100 x 742 units; it is drawn at 0.62 of that, from this
// offset in the tab's content area.
inline constexpr float kPictureDesignWidth = 1100;
inline constexpr float kPictureDesignHeight = 742;
inline constexpr float kPictureScale = 0.62f;
inline constexpr float kPictureLeft = 12;
inline constexpr float kPictureTop = 10;

struct Hotspot {
  const char* binding;  // a kBindings name
  float x, y;           // centre, in the picture's design space
  const char* prefix;   // caption text before the key, or null for the key alone
};
inline constexpr Hotspot kHotspots[] = {
    {"l2", 205, 30, "L2"},
    {"l1", 215, 88, "L1"},
    {"r2", 885, 30, "R2"},
    {"r1", 885, 88, "R1"},
    {"options", 772, 142, nullptr},
    {"touchpad_left", 460, 190, N_("Pad L")},
    {"touchpad_right", 640, 190, N_("Pad R")},
    {"l3", 378, 392, "L3"},
    {"r3", 728, 392, "R3"},
    {"dpad_up", 207, 185, nullptr},
    {"dpad_down", 207, 315, nullptr},
    {"dpad_left", 140, 250, nullptr},
    {"dpad_right", 275, 250, nullptr},
    {"triangle", 894, 167, nullptr},
    {"circle", 974, 248, nullptr},
    {"cross", 894, 328, nullptr},
    {"square", 814, 248, nullptr},
};

// ---- row sizes (pixels) -------------------------------------------------------------------

// A row's control (key button or combo) starts this far left of the content region's right edge.
inline constexpr float kRowControlInset = 170;
inline constexpr float kRowControlWidth = 160;
inline constexpr float kSensitivityWidth = 220;
// A weapon slot's "presses" row under its key row.
inline constexpr float kSlotComboIndent = 14;
inline constexpr float kSlotPartWidth = 118;

}  // namespace KavriControls
