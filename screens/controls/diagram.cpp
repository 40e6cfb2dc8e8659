// The CONTROLS tab: the controller picture with a clickable caption on each button, the reset
// row and status line below it, and the list of everything the picture has no place for. The
// panel's face and the picture itself never change: the backdrop lays them under the GUI
// (launcher/backdrop.cpp), and the tab draws what lies on them.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>

#include "screens/controls/controls_screen.h"
#include "screens/controls/layout.h"
#include "models/bindings/panel.h"
#include "text/language.h"
#include "ui/text.h"
#include "screens/kept_changes.h"

namespace KavriControls {

namespace {

constexpr float kCaptionPadX = 14;
constexpr float kCaptionPadY = 8;
constexpr float kCaptionMinWidth = 44;
// Wider captions would run into their neighbours on the picture: a longer one is cut short,
// and its tooltip names the button and its key in full.
constexpr float kCaptionMaxTextWidth = 90;
constexpr float kCaptionRounding = 6;

struct CaptionColours {
  ImU32 fill, border, text;
};
constexpr CaptionColours kWaiting{IM_COL32(240, 178, 51, 245), IM_COL32(255, 255, 255, 255), IM_COL32(20, 12, 30, 255)};
constexpr CaptionColours kHovered{IM_COL32(178, 96, 242, 245), IM_COL32(255, 255, 255, 255),
                                  IM_COL32(255, 255, 255, 255)};
constexpr CaptionColours kResting{IM_COL32(115, 43, 184, 235), IM_COL32(255, 255, 255, 170),
                                  IM_COL32(255, 255, 255, 255)};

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
    text = tr("press key");
  } else {
    text = caption ? fill_in(tr("{0}: {1}"), {tr(caption), ShortName(key_name)}) : ShortName(key_name);
  }
  text = fit_to_width(text, kCaptionMaxTextWidth);
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  const ImVec2 text_size = ImGui::CalcTextSize(begin, end);
  const ImVec2 half(std::max(text_size.x + kCaptionPadX, kCaptionMinWidth) / 2, (text_size.y + kCaptionPadY) / 2);
  const ImVec2 lo = centre - half, hi = centre + half;

  ImGui::SetCursorScreenPos(lo);
  ImGui::PushID(index + 2000);
  // Reachable with the keyboard and the pads, as every other control is.
  const bool clicked = ImGui::InvisibleButton("##cap", hi - lo, ImGuiButtonFlags_EnableNav);
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();

  const CaptionColours& colours = waiting ? kWaiting : hovered ? kHovered : kResting;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(lo, hi, colours.fill, kCaptionRounding);
  draw->AddRect(lo, hi, colours.border, kCaptionRounding);
  draw->AddText(centre - text_size * 0.5f, colours.text, begin, end);

  if (hovered) {
    const char* detail = waiting ? tr("press the new key (Esc cancels, Delete unbinds)")
                                 : key_name.empty() ? tr("(none)") : key_name.c_str();
    const std::string tip = fill_in(tr("{0}: {1}"), {tr(kBindings[index].label), detail});
    ImGui::SetTooltip("%s", tip.c_str());
  }
  if (clicked) ToggleCapture(index);
}

void Panel::Draw() {
  DrawMouse();
  hint_text(tr("Click a key, then press the new one. Esc cancels, Delete unbinds."));
  for (const char* group : kAllGroups) DrawGroup(group);
  status_text(status);
  DrawResets();
}

}  // namespace KavriControls

namespace {

// The captions in reading order: rows of the picture from the top (a row is kReadingRow design
// units of the picture high), left to right within a row. Tab goes through them so.
constexpr float kReadingRow = 40;
std::array<int, std::size(KavriControls::kHotspots)> captions_in_reading_order() {
  using KavriControls::kHotspots;
  std::array<int, std::size(kHotspots)> order{};
  std::iota(order.begin(), order.end(), 0);
  auto row = [](int i) { return static_cast<int>(kHotspots[i].y / kReadingRow); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return row(a) != row(b) ? row(a) < row(b) : kHotspots[a].x < kHotspots[b].x;
  });
  return order;
}

// The list beside the picture starts below the window buttons (which end 54 units down the
// window, 38 down the content area): nothing of it, not even its scrollbar, lies under them.
constexpr ImVec2 kSideListPos{720, 40};
constexpr float kSideListBottomGap = 8;  // as far above the content area's bottom as before

}  // namespace

void draw_controls_tab(KavriControls::Panel& panel, bool has_picture, bool focus_first_control) {
  using namespace KavriControls;
  if (focus_first_control) ImGui::SetKeyboardFocusHere();
  if (!has_picture) {
    kept_changes_line({kept_file(panel.store)});
    panel.Draw();
    return;
  }

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 picture = origin + ImVec2(kPictureLeft, kPictureTop);
  static const auto kReadingOrder = captions_in_reading_order();
  for (const int i : kReadingOrder) {
    const Hotspot& spot = kHotspots[i];
    panel.Cap(panel.IndexOf(spot.binding), picture + ImVec2(spot.x, spot.y) * kPictureScale, spot.prefix);
  }

  const float below_picture = kPictureTop + kPictureDesignHeight * kPictureScale;
  ImGui::SetCursorPos(ImVec2(16, below_picture + 4));
  panel.DrawResets();
  ImGui::SameLine(0, 18);
  // While changes wait for the file they are not saved at once: the warning takes the hint's
  // place, in two lines beside the buttons (the status row below has room for the status alone).
  if (!kept_changes_line({kept_file(panel.store)},
                         kPictureLeft + kPictureDesignWidth * kPictureScale)) {
    ImGui::AlignTextToFramePadding();
    hint_text(tr("Click a label, then press a key. Changes save at once."), kPictureLeft + kPictureDesignWidth * kPictureScale);
  }

  ImGui::SetCursorPos(ImVec2(16, below_picture + 40));
  status_text(panel.status);

  ImGui::SetCursorPos(kSideListPos);
  ImGui::BeginChild("##ctl_list", ImVec2(avail.x - kSideListPos.x - 4, avail.y - kSideListPos.y - kSideListBottomGap),
                    ImGuiChildFlags_NavFlattened, ImGuiWindowFlags_NoBackground);
  panel.DrawMouse();
  for (const char* group : kSideListGroups) panel.DrawGroup(group);
  ImGui::EndChild();
}
