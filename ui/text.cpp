#include "ui/text.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "platform/shell.h"
#include "ui/colours.h"
#include "ui/gui_probe.h"
#include "ui/language.h"
#include "ui/line_breaks.h"

std::size_t utf8_cut(std::string_view text, std::size_t at) {
  constexpr std::size_t kLongestCharacter = 4;
  if (at >= text.size()) return text.size();
  const auto continues = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  // A character's lead byte lies at most three bytes before its last byte.
  for (std::size_t back = 0; back + 1 < kLongestCharacter && at > 0 && continues(at); ++back) --at;
  return at;
}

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

std::string held_sentence(std::string_view file, HeldReason reason) {
  const char* sentence = nullptr;
  switch (reason) {
    case HeldReason::none: return {};
    case HeldReason::no_permission:
      sentence = tr("Changes to {0} are kept but not saved: the launcher has no permission to write the file. Allow it "
                    "to, and they are saved.");
      break;
    case HeldReason::in_use:
      sentence = tr("Changes to {0} are kept: another program holds the file open. They will be saved when it lets go "
                    "of the file.");
      break;
    case HeldReason::disk_full:
      sentence = tr("Changes to {0} are kept: the disk is full. They will be saved when there is room again.");
      break;
    case HeldReason::too_large:
      sentence = tr("Changes to {0} are kept but not saved: the file is larger than the launcher reads (4 MiB). Make it "
                    "smaller, and they are saved.");
      break;
    case HeldReason::unread_at_start:
      sentence = tr("{0} could not be read at start, so the values shown are defaults. Changes are kept and not saved "
                    "over the file.");
      break;
    case HeldReason::being_written:
      sentence = tr("Changes to {0} are kept: another program keeps writing the file. They will be saved when it is "
                    "done.");
      break;
    case HeldReason::not_settings:
      sentence = tr("Changes to {0} are kept but not saved: the file holds what the launcher cannot write back "
                    "unchanged. Repair or remove it, and they are saved.");
      break;
    case HeldReason::cannot_write:
      sentence = tr("Changes to {0} are kept and will be saved when the file can be written.");
      break;
  }
  return sentence ? fill_in(sentence, {file}) : std::string();
}

float kept_changes_height(std::initializer_list<KeptFile> files, float wrap_x) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = wrap_width(wrap_x);
  float height = 0.0f;
  for (const KeptFile& file : files) {
    if (file.reason == HeldReason::none) continue;
    const std::string sentence = laid_out_lines(held_sentence(file.name, file.reason), width);
    height += ImGui::CalcTextSize(sentence.c_str(), nullptr, false, width).y + style.ItemSpacing.y;
    if (user_can_act(file.reason)) height += ImGui::GetFontSize() + style.ItemSpacing.y;  // its small button
  }
  return height;
}

bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x) {
  bool drawn = false;
  for (const KeptFile& file : files) {
    if (file.reason == HeldReason::none) continue;
    wrapped_text(kWarning, held_sentence(file.name, file.reason), wrap_x);
    if (user_can_act(file.reason)) {
      const std::string label = std::string(tr("Open folder")) + "##" + std::string(file.name);
      if (ImGui::SmallButton(label.c_str())) platform::open_folder(file.folder);
    }
    drawn = true;
  }
  return drawn;
}
