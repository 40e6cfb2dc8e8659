// The CONTROLS tab: the controller picture with a clickable caption on each button, the reset
// row and status line below it, and the list of everything the picture has no place for.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

struct CaptionSize {
  ImVec2 text, box;
};

// Sizes `box` around its text, centred on `centre`.
CaptionSize place_caption(ImVec2 centre, KavriControls::CaptionBox& box) {
  const ImVec2 text_size = ImGui::CalcTextSize(box.text.c_str(), box.text.c_str() + box.text.size());
  const ImVec2 size(std::max(text_size.x + kCaptionPadX, kCaptionMinWidth), text_size.y + kCaptionPadY);
  box.lo = centre - half(size);
  box.hi = centre + half(size);
  return {text_size, size};
}

void draw_caption(ImDrawList* draw, const KavriControls::CaptionLook& look) {
  using KavriControls::CaptionState;
  const CaptionColours& colours = look.state == CaptionState::kWaiting   ? kWaiting
                                  : look.state == CaptionState::kHovered ? kHovered
                                                                         : kResting;
  const std::string& text = look.now.text;
  draw->AddRectFilled(look.now.lo, look.now.hi, colours.fill, kCaptionRounding);
  draw->AddRect(look.now.lo, look.now.hi, colours.border, kCaptionRounding, 0, 1.0f);
  draw->AddText(look.text_pos, colours.text, text.c_str(), text.c_str() + text.size());
}

}  // namespace

int Panel::IndexOf(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < kBindingCount; ++i) {
    if (std::strcmp(kBindings[i].name, name) == 0) return i;
  }
  return -1;
}

bool Panel::Cap(int index, ImVec2 centre, const char* caption, CaptionLook& look) {
  if (index < 0 || index >= kBindingCount) return false;
  ReloadCheck();
  const bool waiting = index == capture;

  const std::string key_name = KeyName(index);
  look.rest.text = caption ? std::string(caption) + ": " + ShortName(key_name) : ShortName(key_name);
  look.now.text = waiting ? "press key" : look.rest.text;
  const CaptionSize size = place_caption(centre, look.now);
  place_caption(centre, look.rest);

  ImGui::SetCursorScreenPos(look.now.lo);
  ImGui::PushID(index + 2000);
  const bool clicked = ImGui::InvisibleButton("##cap", size.box);
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();

  look.text_pos = centre - half(size.text);
  look.state = waiting ? CaptionState::kWaiting : hovered ? CaptionState::kHovered : CaptionState::kResting;
  if (hovered) {
    const char* detail = waiting ? "press the new key (Esc cancels, Delete unbinds)"
                                 : key_name.empty() ? "(none)" : key_name.c_str();
    ImGui::SetTooltip("%s: %s", kBindings[index].label, detail);
  }
  if (clicked) ToggleCapture(index);
  return true;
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
// How far beyond its box a caption's feathered edge and border may reach, in GUI units.
constexpr float kCaptionReach = 2;

using KavriControls::CaptionBox;
using KavriControls::draw_caption;
using KavriControls::CaptionLook;
using KavriControls::CaptionState;
using KavriControls::PictureLayers;
using KavriControls::PictureScene;

ImVec2 grown(ImVec2 v, float by) { return ImVec2(v.x + by, v.y + by); }

struct Area {
  ImVec2 lo, hi;
  bool overlaps(const Area& other) const {
    return lo.x < other.hi.x && other.lo.x < hi.x && lo.y < other.hi.y && other.lo.y < hi.y;
  }
  bool holds(const Area& other) const {
    return lo.x <= other.lo.x && lo.y <= other.lo.y && other.hi.x <= hi.x && other.hi.y <= hi.y;
  }
};

Area reach_of(const CaptionBox& box) { return {grown(box.lo, -kCaptionReach), grown(box.hi, kCaptionReach)}; }

// The picture side of the tab: the panel's face and the controller picture on it.
struct PictureSide {
  ImVec2 panel_lo, panel_hi, picture_lo, picture_hi;
  SDL_Texture* picture;
};

void draw_face(ImDrawList* draw, ImVec2 lo, ImVec2 hi) {
  fill_rounded_rect(draw, lo, hi, ImGui::ColorConvertFloat4ToU32(kDim), kPanelRounding);
}

void draw_face_and_picture(ImDrawList* draw, const PictureSide& side) {
  draw_face(draw, side.panel_lo, side.panel_hi);
  // A plain copy: Dear ImGui's textured triangles cost a software rasteriser far more.
  add_texture_copy(draw, side.picture, side.picture_lo, side.picture_hi);
}

PictureScene scene_of(const PictureSide& side) {
  const ImGuiIO& io = ImGui::GetIO();
  return {side.panel_lo, side.panel_hi, io.DisplaySize, io.DisplayFramebufferScale, side.picture};
}

// What is kept: the panel with its feathered edge, as far as the window may draw.
Area kept_area(ImDrawList* draw, const PictureSide& side) {
  const ImVec2 clip_lo = draw->GetClipRectMin(), clip_hi = draw->GetClipRectMax();
  const ImVec2 lo = grown(side.panel_lo, -1), hi = grown(side.panel_hi, 1);
  return {ImVec2(std::max(lo.x, clip_lo.x), std::max(lo.y, clip_lo.y)),
          ImVec2(std::min(hi.x, clip_hi.x), std::min(hi.y, clip_hi.y))};
}

std::vector<CaptionBox> resting_boxes(const std::vector<CaptionLook>& captions) {
  std::vector<CaptionBox> boxes;
  boxes.reserve(captions.size());
  for (const CaptionLook& look : captions) boxes.push_back(look.rest);
  return boxes;
}

// Draws every caption; when all are at rest and the kept picture with captions holds others,
// keeps the result as that picture. Called where the bare picture is kept, or is being read in
// this frame.
void draw_and_keep_captions(ImDrawList* draw, PictureLayers& layers, const std::vector<CaptionLook>& captions,
                            const Area& kept) {
  bool all_resting = true;
  for (const CaptionLook& look : captions) {
    draw_caption(draw, look);
    all_resting = all_resting && look.state == CaptionState::kResting;
  }
  if (!all_resting) return;
  std::vector<CaptionBox> boxes = resting_boxes(captions);
  // Read once for each set of captions, even when reading fails.
  if (layers.captions == boxes && (layers.captioned.texture || layers.captioned.failed)) return;
  forget_kept_pixels(layers.captioned);
  layers.captions = std::move(boxes);
  add_pixel_capture(draw, &layers.captioned, kept.lo, kept.hi);
}

// The kept picture with captions, with the captions that look otherwise now (hovered, waiting,
// or with other text) drawn anew over the bare picture under them. Returns false, drawing
// nothing, when that cannot look the same as drawing it all: no such picture, or a caption
// drawn anew would reach one that is not.
bool draw_from_captioned(ImDrawList* draw, PictureLayers& layers, const std::vector<CaptionLook>& captions,
                         const Area& kept) {
  if (!layers.captioned.texture || layers.captions.size() != captions.size()) return false;
  std::vector<Area> patches;
  std::vector<bool> anew(captions.size());
  for (size_t i = 0; i < captions.size(); ++i) {
    const CaptionLook& look = captions[i];
    anew[i] = look.state != CaptionState::kResting || !(look.now == layers.captions[i]);
    if (!anew[i]) continue;
    const Area old_reach = reach_of(layers.captions[i]), new_reach = reach_of(look.now);
    const Area patch{ImVec2(std::min(old_reach.lo.x, new_reach.lo.x), std::min(old_reach.lo.y, new_reach.lo.y)),
                     ImVec2(std::max(old_reach.hi.x, new_reach.hi.x), std::max(old_reach.hi.y, new_reach.hi.y))};
    if (!Area{kept.lo, kept.hi}.holds(patch)) return false;
    patches.push_back(patch);
  }
  for (size_t i = 0; i < captions.size(); ++i) {
    if (anew[i]) continue;
    for (const Area& patch : patches) {
      if (patch.overlaps(reach_of(captions[i].now))) return false;
    }
  }
  add_kept_pixels(draw, &layers.captioned, kept.lo, kept.hi);
  for (const Area& patch : patches) add_kept_pixels(draw, &layers.bare, patch.lo, patch.hi);
  for (size_t i = 0; i < captions.size(); ++i) {
    if (anew[i]) draw_caption(draw, captions[i]);
  }
  return true;
}

// The panel's face, the picture and the captions. Under a software renderer drawing them is
// most of a frame's cost, and little of it changes from frame to frame: the output is read back
// once with face and picture (the bare picture) and once more with every caption at rest, and
// later frames copy those back instead, drawing anew only the captions that look otherwise.
void draw_picture_side(ImDrawList* draw, PictureLayers& layers, const PictureSide& side,
                       const std::vector<CaptionLook>& captions) {
  const Area kept = kept_area(draw, side);
  const PictureScene scene = scene_of(side);
  if (!(layers.scene == scene) || !layers.bare.texture) {
    draw_face_and_picture(draw, side);
    // Read once for each scene, even when reading fails.
    if (layers.scene == scene && layers.bare.failed) {
      for (const CaptionLook& look : captions) draw_caption(draw, look);
      return;
    }
    forget_kept_pixels(layers.bare);
    forget_kept_pixels(layers.captioned);
    layers.captions.clear();
    layers.scene = scene;
    add_pixel_capture(draw, &layers.bare, kept.lo, kept.hi);
    draw_and_keep_captions(draw, layers, captions, kept);
    return;
  }
  // Captions that all rest again with other text are kept anew rather than drawn anew.
  const bool all_resting = std::all_of(captions.begin(), captions.end(),
                                       [](const CaptionLook& look) { return look.state == CaptionState::kResting; });
  if (!(all_resting && layers.captions != resting_boxes(captions)) && draw_from_captioned(draw, layers, captions, kept)) {
    return;
  }
  add_kept_pixels(draw, &layers.bare, kept.lo, kept.hi);
  draw_and_keep_captions(draw, layers, captions, kept);
}

}  // namespace

void draw_controls_tab(LauncherState& state) {
  Panel& panel = state.controls;

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 panel_hi(origin.x + avail.x, origin.y + avail.y);
  ImDrawList* draw = ImGui::GetWindowDrawList();

  if (!state.controller_tex) {
    draw_face(draw, origin, panel_hi);
    kept_changes_line({{"kavri_mouse.ini", panel.Held()}});
    panel.Draw();
    return;
  }

  const ImVec2 picture(origin.x + kPictureOffset.x, origin.y + kPictureOffset.y);
  // The captions' buttons first: they draw nothing, and how each caption looks decides what
  // the picture side draws.
  std::vector<CaptionLook> captions;
  captions.reserve(std::size(kHotspots));
  for (const Hotspot& spot : kHotspots) {
    CaptionLook look;
    if (panel.Cap(panel.IndexOf(spot.binding),
                  ImVec2(picture.x + spot.x * kPictureScale, picture.y + spot.y * kPictureScale), spot.prefix, look)) {
      captions.push_back(std::move(look));
    }
  }
  const PictureSide side{origin, panel_hi, picture, ImVec2(picture.x + kPictureSize.x, picture.y + kPictureSize.y),
                         state.controller_tex};
  draw_picture_side(draw, panel.layers, side, captions);

  const float below_picture = kPictureOffset.y + kPictureSize.y;
  ImGui::SetCursorPos(ImVec2(16, below_picture + 4));
  panel.DrawResets();
  ImGui::SameLine(0, 18);
  // While changes wait for the file they are not saved at once: the warning takes the hint's
  // place, in two lines beside the buttons (the status row below has room for the status alone).
  if (!kept_changes_line({{"kavri_mouse.ini", panel.Held()}}, kPictureOffset.x + kPictureSize.x)) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", "Click a label, then press a key. Changes save at once.");
  }

  ImGui::SetCursorPos(ImVec2(16, below_picture + 40));
  status_text(panel.status);

  ImGui::SetCursorPos(ImVec2(720, 8));
  ImGui::BeginChild("##ctl_list", ImVec2(avail.x - 724, avail.y - 16), ImGuiChildFlags_None,
                    ImGuiWindowFlags_NoBackground);
  panel.DrawMouse();
  for (const char* group : kSideListGroups) panel.DrawGroup(group);
  ImGui::EndChild();
}
