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
#include <utility>
#include <vector>

#include "fonts/fallback_fonts.h"
#include "models/bindings/panel.h"
#include "screens/controls/controls_screen.h"
#include "screens/controls/layout.h"
#include "screens/controls/widgets.h"
#include "screens/kept_changes.h"
#include "text/language.h"
#include "ui/gui_probe.h"
#include "ui/text.h"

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

// A caption's box around a text of `text_size`.
ImVec2 caption_size(const ImVec2& text_size) {
  return ImVec2(std::max(text_size.x + kCaptionPadX, kCaptionMinWidth), text_size.y + kCaptionPadY);
}

}  // namespace

int Panel::IndexOf(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < kBindingCount; ++i) {
    if (std::strcmp(kBindings[i].name, name) == 0) return i;
  }
  return -1;
}

void Panel::Cap(int index, ImVec2 centre, const std::string& text) {
  if (index < 0 || index >= kBindingCount) return;
  const bool waiting = index == capture;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  const ImVec2 text_size = ImGui::CalcTextSize(begin, end);
  const ImVec2 half = caption_size(text_size) / 2;
  const ImVec2 lo = centre - half, hi = centre + half;

  ImGui::SetCursorScreenPos(lo);
  ImGui::PushID(index + 2000);
  // Reachable with the keyboard and the pads, as every other control is.
  const bool clicked = ImGui::InvisibleButton("##cap", hi - lo, ImGuiButtonFlags_EnableNav);
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  announce_last_item(text.c_str());

  const CaptionColours& colours = waiting ? kWaiting : hovered ? kHovered : kResting;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(lo, hi, colours.fill, kCaptionRounding);
  draw->AddRect(lo, hi, colours.border, kCaptionRounding);
  // Each line centred: a long key may take two.
  float line_top = centre.y - text_size.y * 0.5f;
  for (const char* line = begin; line < end;) {
    const char* line_end = std::find(line, end, '\n');
    const float line_width = ImGui::CalcTextSize(line, line_end).x;
    draw->AddText(ImVec2(centre.x - line_width * 0.5f, line_top), colours.text, line, line_end);
    line_top += ImGui::GetTextLineHeight();
    line = line_end + 1;
  }

  if (hovered) {
    // The button's name and its key in full, whatever of them the caption gave up for room.
    const std::string key_name = KeyName(index);
    const char* detail = waiting            ? tr("press the new key (Esc cancels, Delete unbinds)")
                         : key_name.empty() ? tr("(none)")
                                            : key_name.c_str();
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
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return row(a) != row(b) ? row(a) < row(b) : kHotspots[a].x < kHotspots[b].x; });
  return order;
}

// The list beside the picture starts below the window buttons (which end 54 units down the
// window, 38 down the content area): nothing of it, not even its scrollbar, lies under them.
constexpr ImVec2 kSideListPos{720, 40};
constexpr float kSideListBottomGap = 8;  // as far above the content area's bottom as before
// Captions keep this far left of the list, and this far from each other.
constexpr float kCaptionsListGap = 8;
constexpr float kCaptionGap = 2;
// The reset row starts this far in from the panel's left edge.
constexpr float kBelowPictureLeft = 16;

// A rectangle on the screen.
struct Box {
  ImVec2 lo, hi;
  float width() const { return hi.x - lo.x; }
  bool holds(const Box& inner) const {
    return inner.lo.x >= lo.x && inner.lo.y >= lo.y && inner.hi.x <= hi.x && inner.hi.y <= hi.y;
  }
};

// What one caption may show, best first, and which of it shows. A caption names its button
// and the key ("L2: R"); where that would meet a neighbour or leave the picture's side of the
// tab, the button's name gives way and the key shows alone (the tooltip names both), then a
// long key takes two lines. The key itself always shows whole. While the button waits for a
// key its caption asks for one, and gives way to its usual text where the request does not fit.
struct CaptionPlan {
  int binding;
  ImVec2 centre;  // screen coordinates
  std::vector<std::string> texts;
  std::vector<ImVec2> sizes;  // of each text's caption
  std::size_t shown = 0;

  Box box() const { return {centre - sizes[shown] / 2, centre + sizes[shown] / 2}; }
  bool can_give_way() const { return shown + 1 < texts.size(); }
};

// `key` in two lines, broken at the space nearest its middle; "" when it has no space.
std::string key_in_two_lines(const std::string& key) {
  std::size_t best = std::string::npos;
  for (std::size_t at = key.find(' '); at != std::string::npos; at = key.find(' ', at + 1)) {
    const auto off_middle = [&key](std::size_t i) {
      return i > key.size() / 2 ? i - key.size() / 2 : key.size() / 2 - i;
    };
    if (best == std::string::npos || off_middle(at) < off_middle(best)) best = at;
  }
  return best == std::string::npos ? std::string() : key.substr(0, best) + "\n" + key.substr(best + 1);
}

std::vector<std::string> caption_texts(const KavriControls::Panel& panel, int binding, const char* prefix) {
  const std::string key = KavriControls::Panel::ShortName(panel.KeyName(binding));
  std::vector<std::string> texts;
  if (binding == panel.capture) texts.push_back(tr("press key"));
  if (prefix) texts.push_back(fill_in(tr("{0}: {1}"), {tr(prefix), key}));
  texts.push_back(key);
  if (const std::string two_lines = key_in_two_lines(key); !two_lines.empty()) texts.push_back(two_lines);
  return texts;
}

bool apart(const Box& a, const Box& b) {
  return a.hi.x + kCaptionGap <= b.lo.x || b.hi.x + kCaptionGap <= a.lo.x || a.hi.y + kCaptionGap <= b.lo.y ||
         b.hi.y + kCaptionGap <= a.lo.y;
}

// Lets captions give way until none meets another or leaves `area`, where giving way can
// help: of two that meet, the wider gives way first.
void make_room_between(std::vector<CaptionPlan>& plans, const Box& area) {
  bool gave_way = true;
  while (gave_way) {
    gave_way = false;
    for (CaptionPlan& plan : plans) {
      if (plan.can_give_way() && !area.holds(plan.box())) {
        ++plan.shown;
        gave_way = true;
      }
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
      for (std::size_t j = i + 1; j < plans.size(); ++j) {
        if (apart(plans[i].box(), plans[j].box())) continue;
        CaptionPlan* wider = plans[i].box().width() >= plans[j].box().width() ? &plans[i] : &plans[j];
        CaptionPlan* other = wider == &plans[i] ? &plans[j] : &plans[i];
        CaptionPlan* giving = wider->can_give_way() ? wider : other->can_give_way() ? other : nullptr;
        if (!giving) continue;
        ++giving->shown;
        gave_way = true;
      }
    }
  }
}

void draw_captions(KavriControls::Panel& panel, const ImVec2& picture, const Box& area) {
  using namespace KavriControls;
  panel.ReloadCheck();
  static const auto kReadingOrder = captions_in_reading_order();
  std::vector<CaptionPlan> plans;
  for (const int i : kReadingOrder) {
    const Hotspot& spot = kHotspots[i];
    const int binding = panel.IndexOf(spot.binding);
    if (binding < 0) continue;
    CaptionPlan plan{
        binding, picture + ImVec2(spot.x, spot.y) * kPictureScale, caption_texts(panel, binding, spot.prefix), {}};
    for (const std::string& text : plan.texts) plan.sizes.push_back(caption_size(ImGui::CalcTextSize(text.c_str())));
    plans.push_back(std::move(plan));
  }
  make_room_between(plans, area);
  for (const CaptionPlan& plan : plans) panel.Cap(plan.binding, plan.centre, plan.texts[plan.shown]);
}

}  // namespace

void draw_controls_tab(KavriControls::Panel& panel, bool has_picture, bool focus_first_control, FallbackFonts& fonts) {
  using namespace KavriControls;
  fonts.need(kButtonMarks);
  if (focus_first_control) ImGui::SetKeyboardFocusHere();
  if (!has_picture) {
    kept_changes_line({kept_file(panel.store)});
    panel.Draw();
    return;
  }

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 picture = origin + ImVec2(kPictureLeft, kPictureTop);
  const float below_picture = kPictureTop + kPictureDesignHeight * kPictureScale;
  draw_captions(panel, picture, Box{origin, origin + ImVec2(kSideListPos.x - kCaptionsListGap, below_picture)});

  // Under the picture: the reset buttons, and beside them the status line, which answers the
  // player's last click or key, or until there is one the hint, which says what to do.
  const float text_right = kPictureLeft + kPictureDesignWidth * kPictureScale;
  ImGui::SetCursorPos(ImVec2(kBelowPictureLeft, below_picture));
  panel.DrawResets();
  ImGui::SameLine(0, 18);
  ImGui::AlignTextToFramePadding();
  if (!panel.status.empty()) {
    wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), panel.status, text_right);
  } else {
    hint_text(tr("Click a label, then press a key. Changes save at once."), text_right);
  }

  // While changes wait for the file they are not saved at once: the warning has a band of its
  // own under the list, which gives it the room, as on OPTIONS.
  const KeptFile kept = kept_file(panel.store);
  const float list_width = avail.x - kSideListPos.x - 4;
  const float list_right = kSideListPos.x + list_width;
  ImGui::SetCursorPos(kSideListPos);
  const float band = kept_changes_height({kept}, list_right);
  ImGui::BeginChild("##ctl_list", ImVec2(list_width, avail.y - kSideListPos.y - kSideListBottomGap - band),
                    ImGuiChildFlags_NavFlattened, ImGuiWindowFlags_NoBackground);
  panel.DrawMouse();
  for (const char* group : kSideListGroups) panel.DrawGroup(group);
  ImGui::EndChild();
  if (band > 0.0f) {
    ImGui::Indent(kSideListPos.x);
    kept_changes_line({kept}, list_right);
    ImGui::Unindent(kSideListPos.x);
  }
}
