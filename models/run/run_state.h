// The run: the child that plays the game or installs its keys, its log, and what it came to.
// The runner (runner.h) and the run's owner (run.h) change it; the LAUNCHER screen puts what
// it says into words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "models/loop/disk_question.h"
#include "models/run/log_tail.h"
#include "platform/process.h"

// The two kinds of run.
enum RunKind : int { kGameRun = 0, kKeyInstallRun = 1 };

// What became of a run's log by the time the run ended.
enum class LogState {
  kNone,        // the run kept no log ("Write log file" was off)
  kWritten,     // the child's output went to the log, and it is there
  kNotWritten,  // a log was planned but could not be opened: nothing was saved
  kGone,        // the log was written, and is no longer there as a file
};

// What the last start or run came to, as the LAUNCHER screen says it.
struct RunOutcome {
  enum Kind {
    kNone,          // nothing to say: no run yet, one running, or one that went well
    kFilesMissing,  // the interpreter or the launch script is not in the package
    kStartFailed,   // the system refused to start the interpreter (`error`)
    kEnded,         // the run ended with `exit_code`
  } kind = kNone;
  RunKind run = kGameRun;
  std::uint32_t error = 0;      // kStartFailed: the system's error number
  std::uint32_t exit_code = 0;  // kEnded
  LogState log = LogState::kNone;

  bool operator==(const RunOutcome&) const = default;
};

// The launch script answers a key install with this code when it installed the keys.
inline constexpr std::uint32_t kKeysInstalledExitCode = 10;

// Whether the outcome is a failure (the red line) or a key install that went well (the green
// line); a game that ended well and a key install with nothing to install say nothing.
bool is_failure(const RunOutcome& outcome);
bool keys_were_installed(const RunOutcome& outcome);

// What the disk says after a run, read off the UI thread: the volume keys now installed, and
// whether a failed run's log is there as a file, with its last lines.
struct RunEndLook {
  std::optional<int> keys_found;  // none when not counted
  bool log_is_file = false;
  std::vector<std::string> last_lines;
};

// The look after a run that has ended is never late enough to say so: the line waits for it.
inline constexpr std::int64_t kRunEndLookLateNs = 250'000'000;

struct RunState {
  std::optional<RunKind> asked;            // PLAY or the key install was clicked this frame
  std::optional<platform::Child> child;    // the run in progress
  bool child_watched = false;              // a waiter tells the frame loop when the child ends
  RunKind mode = kGameRun;                 // the current or last run's kind
  std::filesystem::path log_path;          // the current or last run's log; empty: none planned
  bool log_opened = false;                 // its output went to log_path
  std::uintmax_t log_header_bytes = 0;     // the launcher's header before the child's output
  RunOutcome outcome;                      // the red or green line of the LAUNCHER tab
  std::vector<std::string> unsaved_files;  // the settings files whose changes the started game
                                           // does not see (they could not be saved)
  std::optional<FailedRunLog> failed_log;  // shown under the red line until the next run starts
  int keys_found = 0;                      // volume-key folders installed, counted again after a run
  // A run that ended and waits for the disk's look after it before its line is set.
  std::optional<std::uint32_t> ended_code;
  DiskQuestion<RunEndLook> end_question{kRunEndLookLateNs};

  // The folder dialog could not be shown: a red line of its own beside a failed run's report,
  // which it must not wipe. Cleared by a folder taken from the dialog and by the next run.
  bool dialog_failed = false;

  // A folder taken from the dialog clears the red lines, a failed run's log lines with them.
  void clear_problem() {
    if (is_failure(outcome)) outcome = {};
    failed_log.reset();
    dialog_failed = false;
  }
};
