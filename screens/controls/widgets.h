// Small pieces the CONTROLS tab's views share; drawing code only.
#pragma once

#include <string>

namespace KavriControls {

// Where a list row's control starts (kRowControlInset left of the right edge of the current
// window's content region), in window coordinates. Call it at the start of the row.
float row_control_x();

// A combo box over kPsNames showing `current` (its label, or the value itself when it is not
// one of the choices); a label wider than the combo gives way to the button's short name or
// mark, with the label in the tooltip. Returns the row of kPsNames the user picked this
// frame, or -1. Call ImGui::SetNextItemWidth first.
int button_combo(const char* id, const std::string& current);

// The marks button_combo may show, for the fonts to have them ready.
extern const char* const kButtonMarks;

}  // namespace KavriControls
