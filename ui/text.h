// Text the tabs draw beyond ImGui::Text: in a colour of their own, or wrapped. Every text is
// drawn as it stands, so a "%" or "##" in a message or a path shows as typed.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "settings/store_file.h"

// Where `text` may be cut at or before byte `at` without cutting into a UTF-8 character: `at`
// itself, or the start of the character that byte `at` lies inside. The GUI library's text
// measure can stop inside a broken sequence that swallowed the start of a whole character
// after it, so whatever it gives is brought back to a character's start.
std::size_t utf8_cut(std::string_view text, std::size_t at);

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

// A settings file's name as the user knows it, why its changes are kept (or why what the tab
// shows is not what it holds), and its folder.
struct KeptFile {
  std::string_view name;
  HeldReason reason;
  std::filesystem::path folder;
};

// What the tabs say of the file named `file` (as the user knows it) for `reason`, in plain
// words: what happened, and whether the changes will be saved or what to do. Empty for none.
std::string held_sentence(std::string_view file, HeldReason reason);

// The warning for changes that wait for their files: for each of `files` in trouble, a line in
// the warning colour that names it and says why in plain words, wrapped as wrapped_text wraps
// it, and an "Open folder" button where the user can mend it there. Nothing at all while none
// is; returns whether it drew anything.
bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x = 0.0f);
// The height kept_changes_line takes when drawn here with `wrap_x`: 0 while no file is in
// trouble.
float kept_changes_height(std::initializer_list<KeptFile> files, float wrap_x = 0.0f);
