// The CONTROLS tab's body, drawn inside the content area the frame loop opens for it: the
// controller picture with its captions, the reset row, the status line and the side list.
#pragma once

struct LauncherState;

void draw_controls_tab(LauncherState& state);
