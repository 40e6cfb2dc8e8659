// A run started and ended the way the LAUNCHER tab and the frame loop do it, for tests that
// hold a whole launcher.
#pragma once

#include <cstdint>
#include <optional>

#include "launcher/play.h"
#include "launcher/state.h"

// A click on PLAY (kGameRun) or on the key install (kKeyInstallRun).
inline RunStart play(LauncherState& s, RunKind kind) {
  return play(s.run, s.stores, run_setup(s.paths, s.folder.game_folder, s.options), kind);
}

// The frame's look at the child: its exit code once it has ended, with what comes back then.
inline std::optional<std::uint32_t> end_of_run(LauncherState& s) {
  return end_of_run(s.run, s.stores, s.folder, s.paths.package_root, nullptr);
}
