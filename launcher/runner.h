// The game runner: starting the launch script, its logs, and reading how it ended. Plain C++;
// the drawing lives in launcher_tab.cpp and the operating system behind platform/process.h.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

struct LauncherState;

// The two kinds of run; the value is what `LauncherState::mode` holds.
enum RunKind : int { kGameRun = 0, kKeyInstallRun = 1 };

// Logs kept in the log directory, the new one included.
inline constexpr int kLogsKept = 10;

// Wraps one argument for a Windows command line so that the C runtime's argument splitting
// gives it back exactly: always quoted, backslashes doubled only before a double quote or the
// closing quote.
std::u16string quote(std::u16string_view argument);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view utf16);

// "Glimwick-" (game run) or "Glimwick-keys-" (key install run), the local time as
// YYYYmmdd-HHMMSS, ".log".
std::string log_file_name(RunKind kind, const std::tm& local_time);

// Deletes the oldest logs (by name: game logs before key install logs, older before newer)
// until fewer than kLogsKept remain, leaving room for the new one. Only regular files named
// "Glimwick-*.log" count. Errors are ignored: an unreadable directory is an empty one.
void prune_logs(const std::filesystem::path& log_dir);

// The exit code as the messages show it: "0x" and eight upper-case hexadecimal digits.
std::string exit_code_text(std::uint32_t exit_code);

// The interpreter, the launch script, and the interpreter search and shader directories.
std::filesystem::path interpreter_path(const std::filesystem::path& package_root);
std::filesystem::path launch_script_path(const std::filesystem::path& package_root);

// Starts a run of `kind` for the current game folder, within the frame of the click. Sets
// `mode`, `status`, `notice`, `log_path` and `child`; minimises the window for a game run.
void start_run(LauncherState& state, RunKind kind);

// Sets `status` or `notice` for a run of the current `mode` that ended with `exit_code`.
void report_run_end(LauncherState& state, std::uint32_t exit_code);
