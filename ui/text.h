// Text the tabs draw beyond ImGui::Text: in a colour of their own, or wrapped. Every text is
// drawn as it stands, so a "%" or "##" in a message or a path shows as typed.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>


// `text` in `colour`.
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

// A hint: `text` in the style's disabled colour, wrapped as wrapped_text wraps it.
void hint_text(std::string_view text, float wrap_x = 0.0f);

// `text` as it fits in `width` on one line: cut with an ellipsis when it is wider. Only as much
// of it is measured as can show, so a long text costs no more than a short one.
std::string fit_to_width(std::string_view text, float width);
// `text` as it fits in `width` on one line by its end: cut at its start, after an ellipsis, when
// it is wider.
std::string fit_end_to_width(std::string_view text, float width);

// A row's label, aligned to the frame padding of the control beside it, then the cursor on the
// same line at `control_x` (window coordinates), ready for the control.
void row_label(const char* label, float control_x);

// A tab's status message: vertical spacing, then `text` wrapped at the window's right edge.
// Nothing at all while `text` is empty.
void status_text(std::string_view text);
