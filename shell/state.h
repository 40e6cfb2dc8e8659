// Everything the launcher keeps from one frame to the next, owned by main for the whole run: a
// record of owners, each with one job. Only start-up, shutdown and the frame take the whole
// record; each screen and each step of a frame is handed the owners it uses.
#pragma once

#include "models/cache/cache_clearing.h"
#include "models/folder/game_folder.h"
#include "models/loop/disk_worker.h"
#include "models/loop/pacing.h"
#include "models/package/paths.h"
#include "models/pads/pads.h"
#include "models/run/run_state.h"
#include "models/stores.h"
#include "screens/options/options_screen.h"
#include "shell/close_prompt.h"
#include "shell/window/window.h"

enum Tab : int { kTabLauncher = 0, kTabOptions = 1, kTabControls = 2 };

struct LauncherState {
  Paths paths;           // fixed at start-up
  Stores stores;         // the game's, the launcher's and the bindings' settings files
  GameFolder folder;     // the GAME FOLDER row: field, folder dialog, what the folder holds
  RunState run;          // the child, its log and what it came to
  OptionsState options;  // the OPTIONS tab's own switches
  CacheClearing cache;   // the shader cache's emptying, off the UI thread
  LauncherWindow win;    // window, renderer, fonts, pictures, kept frames
  Pads pads;             // game controllers and the gate after a run
  DiskWorker disk;       // the lanes for file-system work the frame must not wait for
  FrameLoop loop;        // what the loop's pace follows: input, redraw requests

  int tab = kTabLauncher;
  bool quit = false;
  ClosePrompt close_prompt;         // the question before closing with changes the files could not take
  bool focus_first_control = true;  // the tab shown next puts the keyboard and pad focus on its
                                    // first control (PLAY on the LAUNCHER tab)
};
