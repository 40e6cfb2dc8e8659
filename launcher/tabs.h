// The per-frame entry points of the three tabs, each handed what it shows and changes. (The
// LAUNCHER tab's work before the GUI frame is the folder picker's and the runner's:
// folder_picker.h, runner.h.)
#pragma once

#include "controls/controls_tab.h"
#include "settings/options_tab.h"

struct LauncherState;

// Inside the content area, for the current tab. `focus_first_control`: put the keyboard and pad
// focus on PLAY, when the game folder is there and nothing runs.
void draw_launcher_tab(LauncherState& state, bool focus_first_control);

// Shows `tab` from the next frame on and ends any key capture, as a tab button does. With
// `focus_first_control`, the keyboard and pad focus goes to the tab's first control (tabs
// switched from the keyboard or a pad).
void switch_tab(LauncherState& state, int tab, bool focus_first_control);
