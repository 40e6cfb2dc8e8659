// The widgets the tabs share beyond Dear ImGui's own: the accent and tab buttons, a button that
// shows any text, the combo box the GUI tests can find while it is closed, and Dear ImGui's
// button and text field with their rounded faces laid as fills (ui/blits.h): the software
// renderer gets through those many times faster than the triangle fan Dear ImGui sends.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string_view>

#include "ui/colours.h"

// Draws an accent button: white 2 px border, purple face with brighter hover and darker press.
// The tab buttons give it a dimmer resting face while their tab is not the current one.
bool accent_button(const char* label, const ImVec2& size = ImVec2(0, 0), const ImVec4& face = kPurple);

// The tab button: an accent button whose resting face shows whether its tab is current.
bool gw_button(const char* label, const ImVec2& size, bool selected);

// ImGui::Button: the same behaviour, name to the GUI probe and look (within 1 per channel).
bool face_button(const char* label, const ImVec2& size = ImVec2(0, 0));

// ImGui::InputText for a field whose label is hidden ("##name"), looking the same.
bool input_text(const char* id, char* buffer, std::size_t size);

// ImGui::SliderInt and ImGui::SliderFloat: the same behaviour, name to the GUI probe and look.
bool slider_int(const char* label, int* value, int min, int max, const char* format, ImGuiSliderFlags flags = 0);
bool slider_float(const char* label, float* value, float min, float max, const char* format);

// ImGui::BeginCombo without flags, looking the same. Dear ImGui names a closed combo box to no
// one, so this names it to the GUI probe by `id`; call ImGui::EndCombo when it returns true.
bool begin_combo(const char* id, const char* preview);

// ImGui::Checkbox: the same behaviour, name to the GUI probe and look.
bool checkbox(const char* label, bool* ticked);

// A button of `size` that shows `text` as it stands. Dear ImGui ends the visible part of a label
// at "##", which would cut key names such as "#" or "Keypad #"; here the label is `id` alone (a
// "###" name), so the button keeps its identity while its text changes. The GUI probe sees it
// as `text` followed by `id`.
bool text_button(std::string_view text, const char* id, const ImVec2& size);
