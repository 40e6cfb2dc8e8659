// The launcher's look: Dear ImGui's dark preset with the launcher's spacing, roundings and
// purple colours.
#pragma once

// Applies the look to the current GUI context's style.
void apply_style();
