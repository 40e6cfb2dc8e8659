// Small pieces the CONTROLS tab's views share; drawing code only.
#pragma once

#include <string>

namespace KavriControls {

// The right edge of the current window's content region, in window coordinates. Call it at
// the start of a row.
float content_right();

// A list row's label, then the cursor where the row's control starts (kRowControlInset left of
// the content region's right edge), ready for the control.
void row_label(const char* label);

// A combo box over kPsNames showing `current` (its label, or the value itself when it is not
// one of the choices). Returns the row of kPsNames the user picked this frame, or -1.
int button_combo(const char* id, const std::string& current);

}  // namespace KavriControls
