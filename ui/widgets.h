// The launcher's looks on Dear ImGui's stock widgets. Every widget the tabs show is the library's
// own, called through its public API; these wrappers only push the look a widget needs, or show
// a text the library's labels cannot show, and name to the GUI tests what the library leaves
// unnamed.
#pragma once

#include <imgui.h>

#include <string_view>

#include "ui/colours.h"

// An accent button: white 2 px border, purple face with brighter hover and darker press. The
// tab buttons give it a dimmer resting face while their tab is not the current one.
bool accent_button(const char* label, const ImVec2& size = ImVec2(0, 0), const ImVec4& face = kPurple);

// A button one text line high, for the row of text it acts on ("Use it", "Open log file"): the
// accent face with the style's thin border, which keeps clear of the text where the accent
// border would run into it. It takes its label's width.
bool line_button(const char* label);

// The tab button: an accent button whose resting face shows whether its tab is current.
bool gw_button(const char* label, const ImVec2& size, bool selected);

// A checkbox named `id` (a "###" name) with `label` beside it, wrapped at the right edge of the
// content region so that a long label takes more lines rather than leave its column. Clicking
// the label ticks it too, as with the library's own checkbox.
bool wrapped_checkbox(const char* label, const char* id, bool* ticked);

// ImGui::BeginCombo without flags; call ImGui::EndCombo when it returns true. Dear ImGui names a
// closed combo box to no one, so this names it to the GUI probe by `id`.
bool begin_combo(const char* id, const char* preview);

// A button of `size` that shows `text` as it stands. Dear ImGui ends the visible part of a label
// at "##", which would cut key names such as "#" or "Keypad #"; here the label is `id` alone (a
// "###" name that shows nothing), so the button keeps its identity while its text changes, and
// the text is drawn on it where the library would draw a label. A text wider than the button
// takes more lines, and the button grows taller to hold them. The GUI probe sees it as `text`
// followed by `id`.
bool text_button(std::string_view text, const char* id, const ImVec2& size);

// A section title over the rows below it, with the separator line beside it (ImGui::SeparatorText),
// named to the GUI probe.
void separator_text(const char* text);
