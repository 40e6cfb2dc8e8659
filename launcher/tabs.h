// The per-frame entry points of the three tabs and of the LAUNCHER tab's background work.
#pragma once

#include "controls/controls_tab.h"
#include "settings/options_tab.h"

struct LauncherState;

// Before the GUI frame: the folder dialog's answer, if it arrived, and the running child.
void take_folder_answer(LauncherState& state);
void check_child(LauncherState& state);

// Inside the content area, for the current tab.
void draw_launcher_tab(LauncherState& state);
