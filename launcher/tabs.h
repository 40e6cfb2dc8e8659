// The per-frame entry points of the three tabs, each handed what it shows and changes. (The
// LAUNCHER tab's work before the GUI frame is the folder picker's and the runner's:
// folder_picker.h, runner.h.)
#pragma once

#include "controls/controls_tab.h"
#include "settings/options_tab.h"

struct LauncherState;

// Inside the content area, for the current tab.
void draw_launcher_tab(LauncherState& state);
