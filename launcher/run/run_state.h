// The run: the child that plays the game or installs its keys, its log, and the lines the
// LAUNCHER tab shows about it. The runner (runner.h) owns it; the tab only reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/loop/disk_worker.h"
#include "launcher/run/log_tail.h"
#include "platform/process.h"

// What the disk says after a run, read off the UI thread: the volume keys now installed, and
// whether a failed run's log is there as a file, with its last lines.
struct RunEndLook {
  std::optional<int> keys_found;  // none when not counted
  bool log_is_file = false;
  std::vector<std::string> last_lines;
};

// The two kinds of run.
enum RunKind : int { kGameRun = 0, kKeyInstallRun = 1 };

struct RunState {
  std::optional<platform::Child> child;  // the run in progress
  bool child_watched = false;            // a waiter tells the frame loop when the child ends
  RunKind mode = kGameRun;               // the current or last run's kind
  std::filesystem::path log_path;        // the current or last run's log; empty: none planned
  bool log_opened = false;               // its output went to log_path
  std::uintmax_t log_header_bytes = 0;   // the launcher's header before the child's output
  std::string status;                    // red error line of the LAUNCHER tab
  std::string notice;                    // green success line of the LAUNCHER tab
  std::optional<FailedRunLog> failed_log;  // shown under `status` until the next run starts
  int keys_found = 0;                    // volume-key folders installed, counted again after a run
  // A run that ended and waits for the disk's look after it (RunEndLook) before its line is set.
  std::optional<std::uint32_t> ended_code;
  std::uint64_t end_question = 0;
  std::shared_ptr<Mailbox<RunEndLook>> end_mailbox = std::make_shared<Mailbox<RunEndLook>>();

  // The folder dialog could not be shown: a red line of its own beside a failed run's report,
  // which it must not wipe. Cleared by a folder taken from the dialog and by the next run.
  std::string dialog_problem;

  // A folder taken from the dialog clears the red lines, a failed run's log lines with them.
  void clear_problem() {
    status.clear();
    failed_log.reset();
    dialog_problem.clear();
  }
};
