#include "ui/widgets.h"

#include <algorithm>
#include <string>

#include "ui/gui_probe.h"
#include "ui/text.h"

namespace {
constexpr ImVec4 kTabIdleFace{0.20f, 0.12f, 0.32f, 0.80f};
constexpr float kAccentBorderPx = 2.0f;
// Text measured this little wider than its room still shows whole: glyphs end inside their advance.
constexpr float kTextSlackPx = 0.5f;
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
  // The library clips a label wider than the button's face; the GUI tests hear of it.
  const float label_room = ImGui::GetItemRectSize().x - 2 * ImGui::GetStyle().FramePadding.x;
  if (ImGui::CalcTextSize(label, nullptr, true).x > label_room + kTextSlackPx) {
    announce_last_item(label, TextCut::kOwnWords);
  }
  return clicked;
}

bool line_button(const char* label) {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0));
  const bool clicked = ImGui::Button(label);  // the style's face is the accent purple
  ImGui::PopStyleVar();
  return clicked;
}

bool gw_button(const char* label, const ImVec2& size, bool selected) {
  return accent_button(label, size, selected ? kPurple : kTabIdleFace);
}

bool begin_combo(const char* id, const char* preview) {
  if (ImGui::BeginCombo(id, preview)) return true;
  // The preview shows between the frame's left padding and the arrow button, clipped there.
  // (While its list is open the last item is the list's window: the combo is named while closed.)
  const ImVec2 frame = ImGui::GetItemRectSize();
  const float room = frame.x - frame.y - ImGui::GetStyle().FramePadding.x;
  announce_last_item(id, ImGui::CalcTextSize(preview).x > room + kTextSlackPx ? TextCut::kOwnWords : TextCut::kWhole);
  return false;
}

bool text_button(std::string_view text, const char* id, const ImVec2& size) {
  // A text wider than the button's face takes more lines, and the button grows to hold them.
  const ImGuiStyle& style = ImGui::GetStyle();
  const char* begin = text.data();
  const char* end = begin + text.size();
  const float face_width = std::max(1.0f, size.x - 2 * style.FramePadding.x);
  const ImVec2 text_size = ImGui::CalcTextSize(begin, end, false, face_width);
  const ImVec2 button_size(size.x, std::max(size.y, text_size.y + 2 * style.FramePadding.y));
  const bool clicked = ImGui::Button(id, button_size);
  if (ImGui::IsItemVisible()) {
    // Where a label of this size would sit: aligned as the style aligns button labels between
    // the frame's paddings, never left of the padding, and clipped to the frame.
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const ImVec2 inner_lo(lo.x + style.FramePadding.x, lo.y + style.FramePadding.y);
    const ImVec2 inner_hi(hi.x - style.FramePadding.x, hi.y - style.FramePadding.y);
    const ImVec2 at(
        std::max(inner_lo.x, inner_lo.x + (inner_hi.x - inner_lo.x - text_size.x) * style.ButtonTextAlign.x),
        std::max(inner_lo.y, inner_lo.y + (inner_hi.y - inner_lo.y - text_size.y) * style.ButtonTextAlign.y));
    const ImVec4 frame(lo.x, lo.y, hi.x, hi.y);
    ImGui::GetWindowDrawList()->AddText(nullptr, 0.0f, at, ImGui::GetColorU32(ImGuiCol_Text), begin, end, face_width,
                                        &frame);
  }
  log_button_text(text, ImGui::GetItemRectMin());
  const bool cut = text_size.x > face_width + kTextSlackPx;
  announce_last_item((std::string(text) + id).c_str(), cut ? TextCut::kOwnWords : TextCut::kWhole);
  return clicked;
}

bool wrapped_checkbox(const char* label, const char* id, bool* ticked) {
  bool changed = ImGui::Checkbox(id, ticked);
  ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
  ImGui::AlignTextToFramePadding();
  const std::string lines = laid_out_lines(label, wrap_width(0.0f));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(lines.c_str());
  ImGui::PopTextWrapPos();
  announce_last_item(label);
  if (ImGui::IsItemClicked()) {
    *ticked = !*ticked;
    changed = true;
  }
  return changed;
}

void separator_text(const char* text) {
  ImGui::SeparatorText(text);
  // The library ends a title wider than the row with an ellipsis.
  const float room = ImGui::GetItemRectSize().x - 2 * ImGui::GetStyle().SeparatorTextPadding.x;
  announce_last_item(text, ImGui::CalcTextSize(text).x > room + kTextSlackPx ? TextCut::kOwnWords : TextCut::kWhole);
}
