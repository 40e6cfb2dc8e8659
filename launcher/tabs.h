// The per-frame entry points of the three tabs, each handed what it shows and changes, and the
// LAUNCHER tab's work before the GUI frame (the run's end is play.h's).
#pragma once

#include "controls/controls_tab.h"
#include "settings/options_tab.h"

struct LauncherState;
struct GameFolder;
struct RunState;
struct Stores;
struct Paths;
struct LauncherWindow;
class FallbackFonts;

// What the LAUNCHER tab shows and changes; the frame hands it in every frame.
struct LauncherTab {
  GameFolder& folder;            // the GAME FOLDER row
  RunState& run;                 // PLAY, the key install and the lines about the last run
  Stores& stores;                // written before a run starts
  const Paths& paths;            // the package the run starts from
  const OptionsState& options;   // "Write log file"
  const LauncherWindow& win;     // the faces, and the window a game run minimises
  FallbackFonts& fonts;          // told what the player's texts need (folder, title, log lines)
};

// Before the GUI frame: the folder dialog's answer, once it has come. A chosen folder goes into
// the field (cut to fit) and clears the red line; a dialog that could not be shown says so
// there; a cancel changes nothing.
void take_folder_answer(GameFolder& folder, RunState& run);

// Inside the content area, for the current tab. `focus_first_control`: put the keyboard and pad
// focus on PLAY, when the game folder is there and nothing runs.
void draw_launcher_tab(LauncherTab& tab, bool focus_first_control);

// Shows `tab` from the next frame on and ends any key capture, as a tab button does. With
// `focus_first_control`, the keyboard and pad focus goes to the tab's first control (tabs
// switched from the keyboard or a pad).
void switch_tab(LauncherState& state, int tab, bool focus_first_control);
