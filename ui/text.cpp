#include "ui/text.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "ui/colours.h"
#include "ui/gui_probe.h"
#include "text/language.h"
#include "text/line_breaks.h"
#include "text/utf8.h"

void coloured_text(const ImVec4& colour, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  // Named to the GUI tests, which check that no text leaves its place.
  announce_last_item(std::string(text).c_str());
}

float wrap_width(float wrap_x) {
  const float right = wrap_x > 0.0f ? wrap_x : ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
  return std::max(1.0f, right - ImGui::GetCursorPosX());
}

std::string laid_out_lines(std::string_view text, float width) {
  ImFontBaked* font = ImGui::GetFontBaked();
  return break_lines(text, width, [font](char32_t cp) {
    // Characters beyond the basic plane are drawn as the replacement character.
    return font->GetCharAdvance(static_cast<ImWchar>(cp <= 0xFFFF ? cp : 0xFFFD));
  });
}

void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x) {
  const std::string lines = laid_out_lines(text, wrap_width(wrap_x));
  ImGui::PushTextWrapPos(wrap_x);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  announce_last_item(std::string(text).c_str());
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
  return std::string(text.substr(0, utf8_cut(text, static_cast<std::size_t>(shown - text.data())))) + kEllipsis;
}

std::string fit_end_to_width(std::string_view text, float width) {
  static constexpr const char* kEllipsis = "\u2026";
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const auto fits = [&](std::size_t start, float room) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + start, text.data() + text.size()).x <= room;
  };
  if (fits(0, width)) return std::string(text);
  const float room = std::max(0.0f, width - ImGui::CalcTextSize(kEllipsis).x);
  // An end is the wider the earlier it starts: the earliest character start whose end fits is
  // searched for between the whole text (too wide) and nothing at all.
  std::size_t too_wide = 0, fitting = text.size();
  while (fitting - too_wide > 1) {
    const std::size_t middle = too_wide + (fitting - too_wide) / 2;
    (fits(utf8_cut(text, middle), room) ? fitting : too_wide) = middle;
  }
  return kEllipsis + std::string(text.substr(utf8_cut(text, fitting)));
}
