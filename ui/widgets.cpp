#include "ui/widgets.h"

#include <imgui_internal.h>

#include <string>

#include "ui/blits.h"
#include "ui/gui_probe.h"

namespace {
constexpr ImVec4 kTabIdleFace{0.20f, 0.12f, 0.32f, 0.80f};
constexpr ImVec4 kTransparent{0, 0, 0, 0};
constexpr float kAccentBorderPx = 2.0f;

ImVec2 plus(const ImVec2& a, const ImVec2& b) { return ImVec2(a.x + b.x, a.y + b.y); }
ImVec2 minus(const ImVec2& a, const ImVec2& b) { return ImVec2(a.x - b.x, a.y - b.y); }

// Runs `widget`, a Dear ImGui widget that fills its frame (its label aside) with the frame
// colour of its state, with that fill left out, and lays the face under it where the frame
// ended up. The state is told as the slider tells it: held, hovered, or resting; a slider turned
// into a text field (Ctrl+click) has the field's resting face.
template <typename Widget>
bool with_frame_face_under(Widget widget) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return widget();
  const ImU32 resting = ImGui::GetColorU32(ImGuiCol_FrameBg);
  const ImU32 hovered = ImGui::GetColorU32(ImGuiCol_FrameBgHovered);
  const ImU32 held = ImGui::GetColorU32(ImGuiCol_FrameBgActive);
  ImDrawList* draw = window->DrawList;
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, kTransparent);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, kTransparent);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, kTransparent);
  const bool changed = widget();
  ImGui::PopStyleColor(3);
  draw->ChannelsSetCurrent(0);
  const ImGuiLastItemData& item = g.LastItemData;
  if (item.StatusFlags & ImGuiItemStatusFlags_Visible) {
    // Dear ImGui counts the frame hovered when it took the hover and is neither disabled nor
    // outranked by the keyboard's cursor.
    const bool is_hovered = g.HoveredId == item.ID && !(item.ItemFlags & ImGuiItemFlags_Disabled) &&
                            !(g.NavHighlightItemUnderNav && !(item.ItemFlags & ImGuiItemFlags_NoNavDisableMouseHover));
    const ImU32 face = ImGui::TempInputIsActive(item.ID) ? resting
                       : g.ActiveId == item.ID          ? held
                       : is_hovered                     ? hovered
                                                        : resting;
    fill_rounded_rect(draw, item.NavRect.Min, item.NavRect.Max, face, g.Style.FrameRounding);
  }
  draw->ChannelsMerge();
  return changed;
}

}  // namespace

bool slider_int(const char* label, int* value, int min, int max, const char* format, ImGuiSliderFlags flags) {
  return with_frame_face_under([&] { return ImGui::SliderInt(label, value, min, max, format, flags); });
}

bool slider_float(const char* label, float* value, float min, float max, const char* format) {
  return with_frame_face_under([&] { return ImGui::SliderFloat(label, value, min, max, format); });
}

bool accent_button(const char* label, const ImVec2& size, const ImVec4& face) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kAccentBorderPx);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Button, face);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kPurpleHi);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kPurpleLo);
  const bool clicked = face_button(label, size);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  return clicked;
}

bool gw_button(const char* label, const ImVec2& size, bool selected) {
  return accent_button(label, size, selected ? kPurple : kTabIdleFace);
}

bool face_button(const char* label, const ImVec2& size_arg) {
  // Dear ImGui's ButtonEx without flags, step by step; only the face is laid as fills.
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  const ImGuiStyle& style = g.Style;
  const ImGuiID id = window->GetID(label);
  const ImVec2 label_size = ImGui::CalcTextSize(label, nullptr, true);
  const ImVec2 size = ImGui::CalcItemSize(size_arg, label_size.x + style.FramePadding.x * 2,
                                          label_size.y + style.FramePadding.y * 2);
  const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
  ImGui::ItemSize(size, style.FramePadding.y);
  if (!ImGui::ItemAdd(bb, id)) return false;

  bool hovered = false, held = false;
  const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  const ImU32 face =
      ImGui::GetColorU32(held && hovered ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
  ImGui::RenderNavCursor(bb, id);
  fill_rounded_rect(window->DrawList, bb.Min, bb.Max, face, style.FrameRounding);
  ImGui::RenderFrameBorder(bb.Min, bb.Max, style.FrameRounding);
  if (g.LogEnabled) ImGui::LogSetNextTextDecoration("[", "]");
  ImGui::RenderTextClipped(plus(bb.Min, style.FramePadding), minus(bb.Max, style.FramePadding), label, nullptr,
                           &label_size, style.ButtonTextAlign, &bb);
  announce_last_item(label);
  return pressed;
}

bool input_text(const char* id, char* buffer, std::size_t size) {
  // Dear ImGui fills a one-line field with the resting frame colour whatever its state. The field
  // is drawn with that fill left out, and its face laid under it, where the field ended up.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImGuiID item = ImGui::GetID(id);
  const ImU32 face = ImGui::GetColorU32(ImGuiCol_FrameBg);
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, kTransparent);
  const bool edited = ImGui::InputText(id, buffer, size);
  ImGui::PopStyleColor();
  draw->ChannelsSetCurrent(0);
  if (ImGui::GetItemID() == item && ImGui::IsItemVisible()) {
    fill_rounded_rect(draw, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), face, ImGui::GetStyle().FrameRounding);
  }
  draw->ChannelsMerge();
  return edited;
}

bool begin_combo(const char* id_label, const char* preview) {
  // Dear ImGui's BeginCombo without flags, step by step; only the two parts of the face, the
  // preview frame and the arrow button, are laid as fills.
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiNextWindowDataFlags next_window_flags = g.NextWindowData.HasFlags;
  g.NextWindowData.ClearFlags();  // the popup's, consumed as BeginCombo does
  if (window->SkipItems) return false;
  const ImGuiStyle& style = g.Style;
  const ImGuiID id = window->GetID(id_label);
  const float arrow_size = ImGui::GetFrameHeight();
  const ImVec2 label_size = ImGui::CalcTextSize(id_label, nullptr, true);
  const float width = ImGui::CalcItemWidth();
  const ImVec2 pos = window->DC.CursorPos;
  const ImRect bb(pos, plus(pos, ImVec2(width, label_size.y + style.FramePadding.y * 2)));
  const float label_width = label_size.x > 0 ? style.ItemInnerSpacing.x + label_size.x : 0;
  const ImRect total_bb(bb.Min, plus(bb.Max, ImVec2(label_width, 0)));
  ImGui::ItemSize(total_bb, style.FramePadding.y);
  if (!ImGui::ItemAdd(total_bb, id, &bb)) {
    announce_last_item(id_label);
    return false;
  }

  bool hovered = false, held = false;
  const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  const ImGuiID popup_id = ImHashStr("##ComboPopup", 0, id);
  bool popup_open = ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None);
  if (pressed && !popup_open) {
    ImGui::OpenPopupEx(popup_id, ImGuiPopupFlags_None);
    popup_open = true;
  }

  const ImU32 frame_colour = ImGui::GetColorU32(hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg);
  const ImU32 arrow_colour = ImGui::GetColorU32(popup_open || hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
  const float value_x2 = ImMax(bb.Min.x, bb.Max.x - arrow_size);
  ImGui::RenderNavCursor(bb, id);
  fill_rounded_rect(window->DrawList, bb.Min, ImVec2(value_x2, bb.Max.y), frame_colour, style.FrameRounding,
                    ImDrawFlags_RoundCornersLeft);
  fill_rounded_rect(window->DrawList, ImVec2(value_x2, bb.Min.y), bb.Max, arrow_colour, style.FrameRounding,
                    width <= arrow_size ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersRight);
  if (value_x2 + arrow_size - style.FramePadding.x <= bb.Max.x) {
    ImGui::RenderArrow(window->DrawList, ImVec2(value_x2 + style.FramePadding.y, bb.Min.y + style.FramePadding.y),
                       ImGui::GetColorU32(ImGuiCol_Text), ImGuiDir_Down, 1.0f);
  }
  ImGui::RenderFrameBorder(bb.Min, bb.Max, style.FrameRounding);
  if (preview) {
    if (g.LogEnabled) ImGui::LogSetNextTextDecoration("{", "}");
    ImGui::RenderTextClipped(plus(bb.Min, style.FramePadding), ImVec2(value_x2, bb.Max.y), preview, nullptr, nullptr);
  }
  if (label_size.x > 0) {
    ImGui::RenderText(ImVec2(bb.Max.x + style.ItemInnerSpacing.x, bb.Min.y + style.FramePadding.y), id_label);
  }

  if (!popup_open) {
    announce_last_item(id_label);
    return false;
  }
  g.NextWindowData.HasFlags = next_window_flags;
  return ImGui::BeginComboPopup(popup_id, bb, ImGuiComboFlags_None);
}

bool checkbox(const char* label, bool* ticked) {
  // Dear ImGui's Checkbox for an item outside any multi-selection, step by step; only the box's
  // face is laid as fills.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  ImGuiContext& g = *GImGui;
  const ImGuiStyle& style = g.Style;
  const ImGuiID id = window->GetID(label);
  const ImVec2 label_size = ImGui::CalcTextSize(label, nullptr, true);
  const float square = ImGui::GetFrameHeight();
  const ImVec2 pos = window->DC.CursorPos;
  const float label_width = label_size.x > 0 ? style.ItemInnerSpacing.x + label_size.x : 0;
  const ImRect total_bb(pos, plus(pos, ImVec2(square + label_width, label_size.y + style.FramePadding.y * 2)));
  ImGui::ItemSize(total_bb, style.FramePadding.y);
  auto tell_probe = [&] {
    IMGUI_TEST_ENGINE_ITEM_INFO(id, label, g.LastItemData.StatusFlags | ImGuiItemStatusFlags_Checkable |
                                               (*ticked ? ImGuiItemStatusFlags_Checked : 0));
  };
  if (!ImGui::ItemAdd(total_bb, id)) {
    tell_probe();
    return false;
  }

  bool hovered = false, held = false;
  const bool pressed = ImGui::ButtonBehavior(total_bb, id, &hovered, &held);
  if (pressed) {
    *ticked = !*ticked;
    ImGui::MarkItemEdited(id);
  }

  const ImRect box(pos, plus(pos, ImVec2(square, square)));
  const ImU32 face = ImGui::GetColorU32(held && hovered ? ImGuiCol_FrameBgActive
                                        : hovered       ? ImGuiCol_FrameBgHovered
                                                        : ImGuiCol_FrameBg);
  ImGui::RenderNavCursor(total_bb, id);
  fill_rounded_rect(window->DrawList, box.Min, box.Max, face, style.FrameRounding);
  ImGui::RenderFrameBorder(box.Min, box.Max, style.FrameRounding);
  if (*ticked) {
    const float pad = ImMax(1.0f, IM_TRUNC(square / 6.0f));
    ImGui::RenderCheckMark(window->DrawList, plus(box.Min, ImVec2(pad, pad)), ImGui::GetColorU32(ImGuiCol_CheckMark),
                           square - pad * 2.0f);
  }
  const ImVec2 label_pos(box.Max.x + style.ItemInnerSpacing.x, box.Min.y + style.FramePadding.y);
  if (g.LogEnabled) ImGui::LogRenderedText(&label_pos, *ticked ? "[x]" : "[ ]");
  if (label_size.x > 0) ImGui::RenderText(label_pos, label);
  tell_probe();
  return pressed;
}

bool text_button(std::string_view text, const char* id, const ImVec2& size) {
  const bool clicked = face_button(id, size);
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
