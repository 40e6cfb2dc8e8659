// Text the tabs draw beyond ImGui::Text: in a colour of their own, or wrapped. Every text is
// drawn as it stands, so a "%" or "##" in a message or a path shows as typed.
#pragma once

#include <imgui.h>

#include <initializer_list>
#include <string>
#include <string_view>

// `text` in `colour`.
void coloured_text(const ImVec4& colour, std::string_view text);

// `text` in `colour`, wrapped at `wrap_x` in window coordinates; 0 wraps at the right edge of
// the window's content region.
void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x = 0.0f);

// A hint: `text` in the style's disabled colour, wrapped as wrapped_text wraps it.
void hint_text(std::string_view text, float wrap_x = 0.0f);

// `text` as it fits in `width` on one line: cut with an ellipsis when it is wider. Only as much
// of it is measured as can show, so a long text costs no more than a short one.
std::string fit_to_width(std::string_view text, float width);

// A row's label, aligned to the frame padding of the control beside it, then the cursor on the
// same line at `control_x` (window coordinates), ready for the control.
void row_label(const char* label, float control_x);

// A tab's status message: vertical spacing, then `text` wrapped at the window's right edge.
// Nothing at all while `text` is empty.
void status_text(std::string_view text);

// A settings file's name as the user knows it, and whether changes to it are being kept
// because the file cannot be written yet.
struct KeptFile {
  std::string_view name;
  bool kept;
};

// The warning for changes that wait for their files: one line in the warning colour, naming
// each of `files` whose changes are kept and saying they will be saved once the file can be
// written, wrapped as wrapped_text wraps it. Nothing at all while none is; returns whether it
// drew the line.
bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x = 0.0f);
