#include "shell/window/style.h"

#include <imgui.h>

#include "ui/colours.h"

void apply_style() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.ChildRounding = 9;
  style.PopupRounding = 9;
  style.PopupBorderSize = 1;
  style.FramePadding = ImVec2(12, 7);
  style.FrameRounding = 9;
  style.FrameBorderSize = 1;
  style.ItemSpacing = ImVec2(10, 9);
  style.ScrollbarSize = 12;
  style.ScrollbarRounding = 9;
  style.GrabRounding = 9;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(0.97f, 0.96f, 1.00f, 1.00f);
  c[ImGuiCol_TextDisabled] = ImVec4(0.72f, 0.68f, 0.82f, 1.00f);
  c[ImGuiCol_WindowBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = ImVec4(0.08f, 0.05f, 0.14f, 0.97f);
  c[ImGuiCol_Border] = ImVec4(0.75f, 0.62f, 1.00f, 0.55f);
  c[ImGuiCol_FrameBg] = kDim;
  c[ImGuiCol_FrameBgHovered] = ImVec4(0.20f, 0.12f, 0.32f, 0.85f);
  c[ImGuiCol_FrameBgActive] = ImVec4(0.28f, 0.16f, 0.44f, 0.90f);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = ImVec4(0.60f, 0.27f, 0.88f, 0.80f);
  c[ImGuiCol_CheckMark] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
#if IMGUI_VERSION_NUM >= 19280
  // Newer releases give a ticked box a face of its own; ours keeps the frame's.
  c[ImGuiCol_CheckboxSelectedBg] = kDim;
#endif
  c[ImGuiCol_SliderGrab] = kPurpleHi;
  c[ImGuiCol_SliderGrabActive] = kPurple;
  c[ImGuiCol_Button] = kPurple;
  c[ImGuiCol_ButtonHovered] = kPurpleHi;
  c[ImGuiCol_ButtonActive] = kPurpleLo;
  c[ImGuiCol_Header] = ImVec4(0.45f, 0.20f, 0.70f, 0.70f);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.60f, 0.27f, 0.88f, 0.85f);
  c[ImGuiCol_HeaderActive] = kPurple;
  c[ImGuiCol_Separator] = ImVec4(0.75f, 0.62f, 1.00f, 0.35f);
  // The keyboard and pad focus: amber, like a caption waiting for a key, so it shows on the
  // purple faces and on the dark ground alike.
  c[ImGuiCol_NavCursor] = ImVec4(0.94f, 0.70f, 0.20f, 1.00f);
}
