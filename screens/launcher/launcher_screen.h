// The LAUNCHER tab: the GAME FOLDER row on top, PLAY and the key installation below it, and
// the lines about the last run. It draws what the models say and records the clicks; the run
// itself starts in the shell's run phase (shell/play.h).
#pragma once

#include <string>
#include <vector>

#include "fonts/faces.h"
#include "models/cache/cache_clearing.h"
#include "models/folder/game_folder.h"
#include "models/run/run_state.h"
#include "text/marks.h"

class FallbackFonts;
struct SDL_Window;

// What the LAUNCHER tab shows and changes; the frame hands it in every frame.
struct LauncherScreen {
  GameFolder& folder;          // the GAME FOLDER row
  RunState& run;               // PLAY, the key install and the lines about the last run
  const CacheClearing& cache;  // PLAY and the key install wait while the shader cache empties
  const Faces& faces;          // the bold and large faces
  SDL_Window* window;          // the folder dialog's parent
  FallbackFonts& fonts;        // told what the player's texts need (folder, title, log lines)
};

// Before the GUI frame: the folder dialog's answer, once it has come. A chosen folder goes into
// the field (cut to fit) and clears the red line; a dialog that could not be shown says so
// there; a cancel changes nothing.
void take_folder_answer(GameFolder& folder, RunState& run);

// Inside the content area. `focus_first_control`: put the keyboard and pad focus on PLAY,
// when the game folder is there and nothing runs. A click on PLAY or the key install sets
// `run.asked`.
void draw_launcher_tab(LauncherScreen& screen, bool focus_first_control);

// What the tab says of the last run (run_lines.cpp): the red line ("" when there is none), the
// green one, and the amber line naming the settings files whose changes the started game
// does not see.
std::string status_line(const RunState& run);
std::string notice_line(const RunState& run);
std::string unsaved_for_the_game_line(const std::vector<std::string>& files);

// The red line when the system has no folder dialog to show.
inline constexpr const char* kNoFolderDialog =
    N_("No folder dialog is available on this system; type the game folder's path into the field instead.");
