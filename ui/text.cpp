#include "ui/text.h"

#include <algorithm>
#include <string>

#include "ui/colours.h"
#include "ui/gui_probe.h"
#include "ui/language.h"

void coloured_text(const ImVec4& colour, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  // Named to the GUI tests, which check that no text leaves its place.
  announce_last_item(std::string(text).c_str());
}

void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x) {
  ImGui::PushTextWrapPos(wrap_x);
  coloured_text(colour, text);
  ImGui::PopTextWrapPos();
}

void hint_text(std::string_view text, float wrap_x) {
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), text, wrap_x);
}

void status_text(std::string_view text) {
  if (text.empty()) return;
  ImGui::Spacing();
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), text);
}

void row_label(const char* label, float control_x) {
  ImGui::AlignTextToFramePadding();
  // Where the row leaves no room for the whole label, it is cut short with an ellipsis and shows
  // whole under the mouse, so it never runs under its control.
  const float room = control_x - ImGui::GetCursorPosX() - ImGui::GetStyle().ItemSpacing.x;
  const std::string shown = fit_to_width(label, room);
  ImGui::TextUnformatted(shown.c_str());
  announce_last_item(shown.c_str());
  if (shown != label && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", label);
  ImGui::SameLine(control_x);
}

std::string fit_to_width(std::string_view text, float width) {
  static constexpr const char* kEllipsis = "\u2026";
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const char* const end = text.data() + text.size();
  const char* shown = end;
  font->CalcTextSizeA(size, width, 0.0f, text.data(), end, &shown);
  if (shown == end) return std::string(text);
  const float room = std::max(0.0f, width - ImGui::CalcTextSize(kEllipsis).x);
  font->CalcTextSizeA(size, room, 0.0f, text.data(), end, &shown);
  return std::string(text.data(), shown) + kEllipsis;
}

bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x) {
  std::string first, last;  // every kept file but the last, and the last
  int count = 0;
  for (const KeptFile& file : files) {
    if (!file.kept) continue;
    if (count++ > 1) first += ", ";
    first += last;
    last = std::string(file.name);
  }
  if (count == 0) return false;
  const std::string line =
      count == 1 ? fill_in(tr("Changes to {0} are kept and will be saved when the file can be written."), {last})
                 : fill_in(tr("Changes to {0} and {1} are kept and will be saved when the files can be written."),
                           {first, last});
  wrapped_text(kWarning, line, wrap_x);
  return true;
}
