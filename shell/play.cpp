/*
 * Starts runs and brings the launcher back when they end. start_asked_run takes the kind the
 * LAUNCHER tab left in run.asked. follow_run checks each frame whether the child has ended, calls
 * after_run in the frame that finds the end, and takes the disk's answer when a worker is given.
 */
#include "shell/play.h"

#include <SDL3/SDL.h>

#include "models/run/run.h"
#include "settings/clock.h"
#include "shell/state.h"
#include "shell/window/desktop.h"

RunStart start_run(LauncherState& s, RunKind kind) {
  const RunStart started = play(s.run, s.stores, run_setup(s.paths, s.folder.game_folder, s.options.log_to_file), kind);
  // A game run leaves the desktop to the game at once; a key install keeps the window.
  if (started == RunStart::kGameRun) minimise_window(s.win.window);
  return started;
}

void start_asked_run(LauncherState& s) {
  // std::exchange clears run.asked before the run starts, so one request starts at most one run.
  if (const std::optional<RunKind> kind = std::exchange(s.run.asked, std::nullopt)) start_run(s, *kind);
}

void after_run(LauncherState& s) {
  s.stores.game_settings.load();
  s.folder.lookout.look_again = true;
  s.folder.lookout.read_afresh = true;
  bring_window_back(s.win.window);
  s.pads.input_gate.close(static_cast<std::int64_t>(SDL_GetTicksNS()));
  s.focus_first_control = true;
}

std::optional<std::uint32_t> follow_run(LauncherState& s, DiskWorker* disk) {
  const std::int64_t now = monotonic_ns();
  const std::optional<std::uint32_t> ended = take_run_end(s.run, s.paths.package_root, disk, now);
  if (ended) after_run(s);
  // Taken in every frame with a worker, whether or not this frame found the end.
  if (disk) take_run_end_answer(s.run, *disk, now);
  return ended;
}
