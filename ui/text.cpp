#include "ui/text.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "text/language.h"
#include "text/line_breaks.h"
#include "text/utf8.h"
#include "ui/colours.h"
#include "ui/gui_probe.h"

namespace {

constexpr const char* kEllipsis = "\u2026";

// Draws `lines` (laid out for `width`) wrapped there, and names the text to the GUI probe.
void draw_wrapped(const ImVec4& colour, const std::string& lines, float wrap_x, std::string_view named, TextCut cut) {
  ImGui::PushTextWrapPos(wrap_x);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  announce_last_item(std::string(named).c_str(), cut);
}

// Where a quotation may be cut: the start of each of its characters, and its end.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    std::size_t next = at + 1;
    while (next < text.size() && utf8_cut(text, next) <= at) ++next;
    at = next;
  }
  starts.push_back(text.size());
  return starts;
}

struct Quotation {
  std::string shown;  // the quotation, or as much of it as fits followed by an ellipsis
  bool cut = false;
};

// `text` as it fits in `width` on one line: cut with an ellipsis when it is wider. Only as much
// of it is measured as can show, so a long text costs no more than a short one.
Quotation fit_quotation(std::string_view text, float width) {
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const char* const end = text.data() + text.size();
  const char* shown = end;
  font->CalcTextSizeA(size, width, 0.0f, text.data(), end, &shown);
  if (shown == end) return {std::string(text), false};
  const float room = std::max(0.0f, width - ImGui::CalcTextSize(kEllipsis).x);
  font->CalcTextSizeA(size, room, 0.0f, text.data(), end, &shown);
  return {std::string(text.substr(0, utf8_cut(text, static_cast<std::size_t>(shown - text.data())))) + kEllipsis, true};
}

// `text` as it fits in `width` on one line by its end: cut at its start, after an ellipsis, when
// it is wider.
Quotation fit_quotation_end(std::string_view text, float width) {
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const auto fits = [&](std::size_t start, float room) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + start, text.data() + text.size()).x <= room;
  };
  if (fits(0, width)) return {std::string(text), false};
  const float room = std::max(0.0f, width - ImGui::CalcTextSize(kEllipsis).x);
  // An end is the wider the earlier it starts: the earliest character start whose end fits is
  // searched for between the whole text (too wide) and nothing at all.
  std::size_t too_wide = 0, fitting = text.size();
  while (fitting - too_wide > 1) {
    const std::size_t middle = too_wide + (fitting - too_wide) / 2;
    (fits(utf8_cut(text, middle), room) ? fitting : too_wide) = middle;
  }
  return {kEllipsis + std::string(text.substr(utf8_cut(text, fitting))), true};
}

}  // namespace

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

int wrapped_line_count(std::string_view text, float width) {
  const std::string lines = laid_out_lines(text, width);
  const float height = ImGui::CalcTextSize(lines.data(), lines.data() + lines.size(), false, width).y;
  return std::max(1, static_cast<int>(height / ImGui::GetTextLineHeight() + 0.5f));
}

void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x) {
  draw_wrapped(colour, laid_out_lines(text, wrap_width(wrap_x)), wrap_x, text, TextCut::kWhole);
}

void hint_text(std::string_view text, float wrap_x) {
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), text, wrap_x);
}

void status_text(std::string_view text, float wrap_x) {
  if (text.empty()) return;
  ImGui::Spacing();
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), text, wrap_x);
}

void row_label(const char* label, float control_x) {
  ImGui::AlignTextToFramePadding();
  // A label longer than its room takes more lines, beside and under its control's row.
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), label, control_x - ImGui::GetStyle().ItemSpacing.x);
  ImGui::SameLine(control_x);
}

void quotation_line(const ImVec4& colour, std::string_view text, float width, QuotationShows shows) {
  const Quotation fitted = shows == QuotationShows::kEnd ? fit_quotation_end(text, width) : fit_quotation(text, width);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(fitted.shown.data(), fitted.shown.data() + fitted.shown.size());
  ImGui::PopStyleColor();
  announce_last_item(fitted.shown.c_str(), fitted.cut ? TextCut::kQuotation : TextCut::kWhole);
}

int sentence_line_count(const SentenceAround& sentence, float width) {
  return wrapped_line_count(sentence(kEllipsis), width);
}

void sentence_with_quotation(const ImVec4& colour, const SentenceAround& sentence, std::string_view quotation,
                             int max_lines, float wrap_x) {
  const float width = wrap_width(wrap_x);
  std::string whole = sentence(quotation);
  bool cut = false;
  if (wrapped_line_count(whole, width) > max_lines) {
    // The longest start of the quotation with which the sentence keeps to its lines.
    const std::vector<std::size_t> starts = character_starts(quotation);
    std::size_t fits = 0, too_long = starts.size() - 1;
    while (too_long - fits > 1) {
      const std::size_t mid = (fits + too_long) / 2;
      const std::string tried = sentence(std::string(quotation.substr(0, starts[mid])) + kEllipsis);
      (wrapped_line_count(tried, width) <= max_lines ? fits : too_long) = mid;
    }
    whole = sentence(std::string(quotation.substr(0, starts[fits])) + kEllipsis);
    cut = true;
  }
  draw_wrapped(colour, laid_out_lines(whole, width), wrap_x, whole, cut ? TextCut::kQuotation : TextCut::kWhole);
}
