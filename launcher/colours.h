// The launcher's named colours and the accent button look built from them.
#pragma once

#include <imgui.h>

inline constexpr ImVec4 kDim{0.06f, 0.04f, 0.10f, 0.72f};       // frame background, CONTROLS panel
inline constexpr ImVec4 kPurple{0.60f, 0.27f, 0.88f, 1.00f};    // accent button face
inline constexpr ImVec4 kPurpleHi{0.70f, 0.38f, 0.95f, 1.00f};  // accent button, hovered
inline constexpr ImVec4 kPurpleLo{0.45f, 0.17f, 0.72f, 1.00f};  // accent button, pressed
inline constexpr ImVec4 kWhite{1.00f, 1.00f, 1.00f, 1.00f};     // accent button border
inline constexpr ImVec4 kLabel{0.80f, 0.70f, 1.00f, 1.00f};     // captions and section headers

// Draws an accent button: white 2 px border, purple face with brighter hover and darker press.
// The tab buttons give it a dimmer resting face while their tab is not the current one.
inline bool accent_button(const char* label, const ImVec2& size = ImVec2(0, 0), const ImVec4& face = kPurple) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Button, face);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kPurpleHi);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kPurpleLo);
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  return clicked;
}
