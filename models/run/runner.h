// The game runner: starting the launch script, its logs, and reading how it ended. A plain
// model: it says what happened (RunOutcome) and leaves the window to its caller and the words
// to the LAUNCHER screen; the operating system is behind platform/process.h.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "models/run/run_state.h"
#include "platform/process.h"

// Logs kept in the log directory, the new one included.
inline constexpr int kLogsKept = 10;

// "Glimwick-" (game run) or "Glimwick-keys-" (key install run), the local time as
// YYYYmmdd-HHMMSS, ".log".
std::string log_file_name(RunKind kind, const std::tm& local_time);

// Where a new log goes, so that no run replaces an earlier one's log: the log directory
// joined with log_file_name, or, when something of that name is there already (a second start
// within the same second), the same name with "_02", "_03", ... "_99" before ".log". Those sort
// after the plain name and before the next second's, so pruning still takes the oldest first.
// Only when all of them are taken is the last one reused.
std::filesystem::path new_log_path(const std::filesystem::path& log_dir, RunKind kind, const std::tm& local_time);

// Deletes the oldest logs (by name: game logs before key install logs, older before newer)
// until fewer than kLogsKept remain, leaving room for the new one. Only regular files named
// "Glimwick-*.log" count. Errors are ignored: an unreadable directory is an empty one.
void prune_logs(const std::filesystem::path& log_dir);

// The exit code as the messages show it: "0x" and eight upper-case hexadecimal digits.
std::string exit_code_text(std::uint32_t exit_code);

// The interpreter and the launch script inside the package.
std::filesystem::path interpreter_path(const std::filesystem::path& package_root);
std::filesystem::path launch_script_path(const std::filesystem::path& package_root);

// What a start led to. The caller minimises the window for a game run, in the same frame.
enum class RunStart { kNothing, kGameRun, kKeyInstallRun };

// What a run reads: where the package is, where its logs go, and the game folder named.
struct RunSetup {
  std::filesystem::path package_root;
  std::filesystem::path log_dir;
  std::string game_folder;  // UTF-8, as the field holds it
  bool log_to_file = true;  // "Write log file": a game run keeps a log (a key install always does)
};

// What a run hands the child: the program, its arguments (the game folder's text as the field
// holds it, handed over unchanged), the package root as its working directory, and the
// environment the launch script expects.
platform::SpawnRequest spawn_request(const RunSetup& setup, RunKind kind);

// Starts a run of `kind` for `setup`'s game folder, within the frame of the click. Sets
// `mode`, `outcome`, `log_path` and `child`. The caller has written the settings files first:
// the game reads them as it starts.
RunStart start_run(RunState& run, const RunSetup& setup, RunKind kind);

// Sets `outcome` for a run of the current `mode` that ended with `exit_code`. `log_gone`: the
// run's log was written but is no longer there as a file, so the line must not send the user
// to it.
void report_run_end(RunState& run, std::uint32_t exit_code, bool log_gone = false);

// Zero-time-out check of the running child: nothing while it runs (or when none runs); once it
// has ended, its exit code, after `child` is cleared. The line waits for finish_run_end.
std::optional<std::uint32_t> take_child_end(RunState& run);

// What to look at on disk after a run: the package's volume keys (none: not counted) and the
// run's log when it wrote one.
struct RunEndQuestion {
  std::filesystem::path package_root;  // empty: the keys are not counted
  std::filesystem::path log;           // empty: no log to look at
  std::uintmax_t body_offset = 0;      // the launcher's header before the child's output
};
RunEndQuestion run_end_question(const RunState& run, const std::filesystem::path& package_root);
// The look itself: file-system work, run off the UI thread.
RunEndLook look_after_run(const RunEndQuestion& question);
// Sets the line of the run that ended with `exit_code` from what the disk said: the log's
// sentence and its last lines only while the log is there as a file.
void finish_run_end(RunState& run, std::uint32_t exit_code, const RunEndLook& look);

// take_child_end, look_after_run (without the keys) and finish_run_end in one go, on this
// thread: for callers that may wait on the disk.
std::optional<std::uint32_t> check_child(RunState& run);
