// The run: the child that plays the game or installs its keys, its log, and the lines the
// LAUNCHER tab shows about it. The runner (runner.h) owns it; the tab only reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/run/log_tail.h"
#include "platform/process.h"

// The two kinds of run.
enum RunKind : int { kGameRun = 0, kKeyInstallRun = 1 };

struct RunState {
  std::optional<platform::Child> child;  // the run in progress
  RunKind mode = kGameRun;               // the current or last run's kind
  std::filesystem::path log_path;        // the current or last run's log; empty: none planned
  bool log_opened = false;               // its output went to log_path
  std::uintmax_t log_header_bytes = 0;   // the launcher's header before the child's output
  std::string status;                    // red error line of the LAUNCHER tab
  std::string notice;                    // green success line of the LAUNCHER tab
  std::string unsaved_settings;          // amber line: changes the started game does not see
  std::optional<FailedRunLog> failed_log;  // shown under `status` until the next run starts
  int keys_found = 0;                    // volume-key folders installed, counted again after a run

  // A problem to show on the red line in place of whatever it said; a failed run's log lines
  // belong to that run's line and go with it.
  void say_problem(std::string line) {
    status = std::move(line);
    failed_log.reset();
  }
  void clear_problem() { say_problem({}); }
};
