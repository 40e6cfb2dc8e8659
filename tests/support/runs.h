// A run started and ended the way the LAUNCHER tab and the frame loop do it, for tests that
// hold a whole launcher.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/run/run.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/play.h"
#include "shell/state.h"

// A click on PLAY (kGameRun) or on the key install (kKeyInstallRun).
inline RunStart play(LauncherState& s, RunKind kind) { return start_run(s, kind); }

// The frame's look at the child: its exit code once it has ended, with what comes back then
// (the disk's look after the run made here and now).
inline std::optional<std::uint32_t> end_of_run(LauncherState& s) { return follow_run(s, nullptr); }

// The LAUNCHER tab's red and green lines about the last run, as drawn.
inline std::string status_of(const RunState& run) { return status_line(run); }
inline std::string notice_of(const RunState& run) { return notice_line(run); }

// A failed game run, as a red line the tests can see go or stay.
inline RunOutcome failed_run() { return {RunOutcome::kEnded, kGameRun, 0, 1, LogState::kNone}; }
// A key install that installed the keys: the green line.
inline RunOutcome keys_installed() {
  return {RunOutcome::kEnded, kKeyInstallRun, 0, kKeysInstalledExitCode, LogState::kWritten};
}
