#include "ui/widgets.h"

#include <imgui_internal.h>

#include <string>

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

bool text_button(std::string_view text, const char* id, const ImVec2& size) {
  const bool clicked = ImGui::Button(id, size);
  // Out of view it is skipped as Dear ImGui skips its own, unless the log asks for every item.
  if (!ImGui::IsItemVisible() && !GImGui->ItemUnclipByLog) return clicked;

  // Drawn as Dear ImGui draws a button's label, but over the whole text.
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  const ImVec2 lo(frame.Min.x + style.FramePadding.x, frame.Min.y + style.FramePadding.y);
  const ImVec2 hi(frame.Max.x - style.FramePadding.x, frame.Max.y - style.FramePadding.y);
  const ImVec2 text_size = ImGui::CalcTextSize(begin, end);
  ImGui::RenderTextClippedEx(ImGui::GetWindowDrawList(), lo, hi, begin, end, &text_size, style.ButtonTextAlign, &frame);
  if (GImGui->LogEnabled) {
    ImGui::LogSetNextTextDecoration("[", "]");
    ImGui::LogRenderedText(&lo, begin, end);
  }
  announce_last_item((std::string(text) + id).c_str());
  return clicked;
}
