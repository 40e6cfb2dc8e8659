// Everything the launcher keeps from one frame to the next, owned by main for the whole run: a
// record of owners, each with one job. Each tab and each step of a frame is handed the owners
// it uses, never the whole record.
#pragma once

#include "launcher/cache_clearing.h"
#include "launcher/close_prompt.h"
#include "launcher/folder/game_folder.h"
#include "launcher/loop/disk_worker.h"
#include "launcher/loop/pacing.h"
#include "launcher/pads/pads.h"
#include "launcher/paths.h"
#include "launcher/run/run_state.h"
#include "launcher/stores.h"
#include "launcher/window/window.h"
#include "settings/options_tab.h"

enum Tab : int { kTabLauncher = 0, kTabOptions = 1, kTabControls = 2 };

struct LauncherState {
  Paths paths;           // fixed at start-up
  Stores stores;         // the game's, the launcher's and the bindings' settings files
  GameFolder folder;     // the GAME FOLDER row: field, folder dialog, what the folder holds
  RunState run;          // the child, its log and the LAUNCHER tab's lines about it
  OptionsState options;  // the OPTIONS tab's own switches and answers
  LauncherWindow win;    // window, renderer, fonts, pictures, kept frames
  Pads pads;             // game controllers and the gate after a run
  DiskWorker disk;       // file-system work the frame must not wait for
  CacheClearing cache;   // the shader cache's emptying, on that worker
  FrameLoop loop;        // what the loop's pace follows: input, redraw requests

  int tab = kTabLauncher;
  bool quit = false;
  ClosePrompt close_prompt;  // the question before closing with changes the files could not take
  bool focus_first_control = true;  // the tab shown next puts the keyboard and pad focus on its
                                    // first control (PLAY on the LAUNCHER tab)
};
