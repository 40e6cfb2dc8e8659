// Text the tabs draw beyond ImGui::Text: in a colour of their own, or wrapped. Every text is
// drawn as it stands, so a "%" or "##" in a message or a path shows as typed.
//
// The launcher's own words are never cut: a line that can be longer than its column wraps.
// Only a quotation (a game's title, a folder's name, a log line, the system's words for an
// error: what the launcher shows but did not write) may be cut to its room, between whole
// characters and with an ellipsis; the quotation helpers below are the only ones that cut, and
// they tell the GUI probe so.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// `text` in `colour`, on one line as it stands: for a short label whose room is sure.
void coloured_text(const ImVec4& colour, std::string_view text);

// `text` in `colour`, wrapped at `wrap_x` in window coordinates; 0 wraps at the right edge of
// the window's content region. Japanese and Chinese lines end where those scripts let a line
// end (see line_breaks.h).
void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x = 0.0f);

// The width that text wrapped at `wrap_x` (as wrapped_text takes it) has from the cursor.
float wrap_width(float wrap_x);

// `text` with its Japanese and Chinese lines ended for `width` at the current font, ready for
// the GUI library to wrap at that width; other text as it stands.
std::string laid_out_lines(std::string_view text, float width);

// How many lines `text` takes wrapped at `width`, as wrapped_text lays it out at the current font.
int wrapped_line_count(std::string_view text, float width);

// A hint: `text` in the style's disabled colour, wrapped as wrapped_text wraps it.
void hint_text(std::string_view text, float wrap_x = 0.0f);

// A row's label, wrapped in the room left of `control_x` (window coordinates) so that it never
// runs under its control, then the cursor on the label's first line at `control_x`, ready for
// the control.
void row_label(const char* label, float control_x);

// A tab's status message: vertical spacing, then `text` wrapped as wrapped_text wraps it.
// Nothing at all while `text` is empty.
void status_text(std::string_view text, float wrap_x = 0.0f);

// ---- quotations -------------------------------------------------------------------------

// Which part of a quotation too long for its line is shown.
enum class QuotationShows { kStart, kEnd };

// A quotation on a line of its own in `colour`, cut to `width` with an ellipsis where it is wider
// (at its start when it shows by its end).
void quotation_line(const ImVec4& colour, std::string_view text, float width,
                    QuotationShows shows = QuotationShows::kStart);

// A sentence of the launcher's own around a quotation: `sentence` makes the whole text from
// the quotation (filled in where its words put it), drawn in `colour` and wrapped at `wrap_x`
// as wrapped_text wraps. Where the whole would take more than `max_lines` lines, the quotation
// gives way, never the sentence's words.
using SentenceAround = std::function<std::string(std::string_view quotation)>;
void sentence_with_quotation(const ImVec4& colour, const SentenceAround& sentence, std::string_view quotation,
                             int max_lines, float wrap_x = 0.0f);
// How many lines such a sentence takes at least: with its quotation cut to nothing.
int sentence_line_count(const SentenceAround& sentence, float width);
