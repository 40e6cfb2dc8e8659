#include "ui/widgets.h"

#include "ui/gui_probe.h"

namespace {
constexpr ImVec4 kTabIdleFace{0.20f, 0.12f, 0.32f, 0.80f};
constexpr float kAccentBorderPx = 2.0f;
}  // namespace

bool accent_button(const char* label, const ImVec2& size, const ImVec4& face) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kAccentBorderPx);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Button, face);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kPurpleHi);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kPurpleLo);
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  return clicked;
}

bool gw_button(const char* label, const ImVec2& size, bool selected) {
  return accent_button(label, size, selected ? kPurple : kTabIdleFace);
}

bool begin_combo(const char* id, const char* preview) {
  if (ImGui::BeginCombo(id, preview)) return true;
  announce_last_item(id);
  return false;
}
