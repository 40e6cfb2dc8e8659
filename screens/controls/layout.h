// Where the CONTROLS screen draws: its panel, the controller picture with a caption over each
// button it shows, and the sizes of the list rows.
#pragma once

#include "text/marks.h"

namespace KavriControls {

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
