// The launcher's named colours, shared by the style, the chrome and every tab.
#pragma once

#include <imgui.h>

inline constexpr ImVec4 kDim{0.06f, 0.04f, 0.10f, 0.72f};       // frame background, CONTROLS panel
inline constexpr ImVec4 kPurple{0.60f, 0.27f, 0.88f, 1.00f};    // accent button face
inline constexpr ImVec4 kPurpleHi{0.70f, 0.38f, 0.95f, 1.00f};  // accent button, hovered
inline constexpr ImVec4 kPurpleLo{0.45f, 0.17f, 0.72f, 1.00f};  // accent button, pressed
inline constexpr ImVec4 kWhite{1.00f, 1.00f, 1.00f, 1.00f};     // accent button border
inline constexpr ImVec4 kLabel{0.80f, 0.70f, 1.00f, 1.00f};     // captions and section headers

// Lines that tell the user something needs attention; the message lines' own colours.
inline constexpr ImVec4 kWarning{1.00f, 0.85f, 0.45f, 1.00f};  // amber: not done yet, look here
inline constexpr ImVec4 kSuccess{0.50f, 0.95f, 0.60f, 1.00f};  // green: found, done
