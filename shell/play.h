// The launcher around a run: a click on PLAY or the key install starts it (the window gives
// the desktop to the game), and when it ends the launcher comes back. The run itself (its
// child, its log, what it came to) is models/run/run.h; what the LAUNCHER tab says of it is
// screens/launcher/.
#pragma once

#include <cstdint>
#include <optional>

#include "models/run/run_state.h"
#include "models/run/runner.h"

struct LauncherState;
class DiskWorker;

// After the GUI: starts the run the LAUNCHER tab asked for this frame, if any; a game run
// minimises the window within the frame of the click, a key install keeps it.
void start_asked_run(LauncherState& s);

// Starts a run of `kind` as a click on PLAY or the key install would.
RunStart start_run(LauncherState& s, RunKind kind);

// Before the GUI: once the child has ended, everything a run's end brings back (after_run),
// and the disk's look after the run once it has answered. With `disk` null the look is made
// here and now. Returns the exit code in the frame that finds the end.
std::optional<std::uint32_t> follow_run(LauncherState& s, DiskWorker* disk);

// What the launcher does when a run ends, however it ended: the game settings are read again
// (the game's own menu edits them), the game folder is looked at afresh (the run may have
// updated its files), the window comes back to the front, the pads and keys wait until the
// user lets go of what they held for the game, and the focus goes to the first control.
void after_run(LauncherState& s);
