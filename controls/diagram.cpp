// The CONTROLS tab: the controller picture with a clickable caption on each button, the reset
// row and status line below it, and the list of everything the picture has no place for.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/controls_tab.h"
#include "controls/panel.h"
#include "launcher/state.h"
#include "ui/colours.h"
#include "ui/text.h"
#include "ui/blits.h"

namespace KavriControls {

namespace {

constexpr float kCaptionPadX = 14;
constexpr float kCaptionPadY = 8;
constexpr float kCaptionMinWidth = 44;
constexpr float kCaptionRounding = 6;

struct CaptionColours {
  ImU32 fill, border, text;
};
constexpr CaptionColours kWaiting{IM_COL32(240, 178, 51, 245), IM_COL32(255, 255, 255, 255), IM_COL32(20, 12, 30, 255)};
constexpr CaptionColours kHovered{IM_COL32(178, 96, 242, 245), IM_COL32(255, 255, 255, 255),
                                  IM_COL32(255, 255, 255, 255)};
constexpr CaptionColours kResting{IM_COL32(115, 43, 184, 235), IM_COL32(255, 255, 255, 170),
                                  IM_COL32(255, 255, 255, 255)};

ImVec2 operator+(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }
ImVec2 operator-(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }
ImVec2 half(ImVec2 a) { return ImVec2(a.x * 0.5f, a.y * 0.5f); }

}  // namespace

int Panel::IndexOf(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < kBindingCount; ++i) {
    if (std::strcmp(kBindings[i].name, name) == 0) return i;
  }
  return -1;
}

void Panel::Cap(int index, ImVec2 centre, const char* caption) {
  if (index < 0 || index >= kBindingCount) return;
  ReloadCheck();
  const bool waiting = index == capture;

  const std::string key_name = KeyName(index);
  std::string text;
  if (waiting) {
    text = "press key";
  } else if (caption) {
    text = std::string(caption) + ": " + ShortName(key_name);
  } else {
    text = ShortName(key_name);
  }

  const ImVec2 text_size = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size());
  const ImVec2 size(std::max(text_size.x + kCaptionPadX, kCaptionMinWidth), text_size.y + kCaptionPadY);
  const ImVec2 lo = centre - half(size), hi = centre + half(size);

  ImGui::SetCursorScreenPos(lo);
  ImGui::PushID(index + 2000);
  const bool clicked = ImGui::InvisibleButton("##cap", size);
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();

  const CaptionColours& colours = waiting ? kWaiting : hovered ? kHovered : kResting;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(lo, hi, colours.fill, kCaptionRounding);
  draw->AddRect(lo, hi, colours.border, kCaptionRounding, 0, 1.0f);
  draw->AddText(centre - half(text_size), colours.text, text.c_str(), text.c_str() + text.size());

  if (hovered) {
    const char* detail = waiting ? "press the new key (Esc cancels, Delete unbinds)"
                                 : key_name.empty() ? "(none)" : key_name.c_str();
    ImGui::SetTooltip("%s: %s", kBindings[index].label, detail);
  }
  if (clicked) ToggleCapture(index);
}

void Panel::Draw() {
  DrawMouse();
  ImGui::TextDisabled("%s", "Click a key, then press the new one. Esc cancels, Delete unbinds.");
  for (const char* group : kAllGroups) DrawGroup(group);
  status_text(status);
  DrawResets();
}

}  // namespace KavriControls

namespace {

using KavriControls::Hotspot;
using KavriControls::kHotspots;
using KavriControls::kPictureScale;
using KavriControls::kSideListGroups;
using KavriControls::Panel;

constexpr ImVec2 kPictureOffset{KavriControls::kPictureLeft, KavriControls::kPictureTop};
constexpr ImVec2 kPictureSize{KavriControls::kPictureDesignWidth * kPictureScale,
                              KavriControls::kPictureDesignHeight * kPictureScale};
constexpr float kPanelRounding = 12;

}  // namespace

void draw_controls_tab(LauncherState& state) {
  Panel& panel = state.controls;

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  fill_rounded_rect(draw, origin, ImVec2(origin.x + avail.x, origin.y + avail.y), ImGui::ColorConvertFloat4ToU32(kDim),
                    kPanelRounding);

  if (!state.controller_tex) {
    panel.Draw();
    return;
  }

  const ImVec2 picture(origin.x + kPictureOffset.x, origin.y + kPictureOffset.y);
  // A plain copy: Dear ImGui's textured triangles cost a software rasteriser far more.
  add_texture_copy(draw, state.controller_tex, picture, ImVec2(picture.x + kPictureSize.x, picture.y + kPictureSize.y));

  for (const Hotspot& spot : kHotspots) {
    panel.Cap(panel.IndexOf(spot.binding),
              ImVec2(picture.x + spot.x * kPictureScale, picture.y + spot.y * kPictureScale), spot.prefix);
  }

  const float below_picture = kPictureOffset.y + kPictureSize.y;
  ImGui::SetCursorPos(ImVec2(16, below_picture + 4));
  panel.DrawResets();
  ImGui::SameLine(0, 18);
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("%s", "Click a label, then press a key. Changes save at once.");

  ImGui::SetCursorPos(ImVec2(16, below_picture + 40));
  status_text(panel.status);

  ImGui::SetCursorPos(ImVec2(720, 8));
  ImGui::BeginChild("##ctl_list", ImVec2(avail.x - 724, avail.y - 16), ImGuiChildFlags_None,
                    ImGuiWindowFlags_NoBackground);
  panel.DrawMouse();
  for (const char* group : kSideListGroups) panel.DrawGroup(group);
  ImGui::EndChild();
}
