// The OPTIONS tab's body, drawn inside the content area the frame loop opens for it.
#pragma once

struct LauncherState;

void draw_options_tab(LauncherState& state);
