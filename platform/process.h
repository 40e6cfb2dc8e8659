// Child processes: the game runner starts one at a time and polls it once per frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The script interpreter inside the package, relative to the package root. Messages name it
// in this same form.
#ifdef _WIN32
inline constexpr std::string_view kInterpreterRelative = "python\\python.exe";
#else
inline constexpr std::string_view kInterpreterRelative = "python/bin/python3";
#endif

// A started child: the process handle on Windows, the process id elsewhere.
struct Child {
  std::intptr_t native = 0;
};

// A variable the child gets in its environment, in place of the launcher's own value.
struct EnvironmentSetting {
  std::string name;  // ASCII
  std::filesystem::path value;
};

// Everything one start needs. The child's environment is the launcher's own with `path_first`
// put in front of PATH (unless it is its first entry already) and `environment` set; the
// launcher's own environment never changes. Windows hands CreateProcessW the command line
// made of `program` and `argv` (command_line.h); POSIX hands `argv` to posix_spawn.
struct SpawnRequest {
  std::filesystem::path program;  // the interpreter, a full path
  std::vector<std::string> argv;  // program first; bytes as the file system takes them
  std::filesystem::path working_dir;
  std::filesystem::path path_first;  // empty: PATH as the launcher has it
  std::vector<EnvironmentSetting> environment;
  std::filesystem::path log;  // empty: no log, the child keeps the launcher's console
  std::string log_header;     // written to the log before the child's own output
};

struct SpawnResult {
  std::optional<Child> child;  // none when the start failed
  std::uint32_t error = 0;     // the system's error number when it failed
  bool logged = false;         // the child's output goes to the requested log
};

// Starts the child. With a log: the log file is created anew (parents too) and gets the header,
// standard input is the null device and both output streams go to the log. When the log or
// the null device cannot be opened the child starts as if no log had been asked for.
SpawnResult spawn_child(const SpawnRequest& request);

// Zero-time-out check: nothing while the child runs; once it has ended, its exit code (0 when
// it cannot be read) and the child is released. On POSIX a child killed by signal S gives
// 128 + S.
std::optional<std::uint32_t> poll_child(Child child);

// Calls `on_end` once, from a thread of its own, when the child ends, so that a frame loop
// that sleeps hears of it at once instead of polling. The wait neither reaps the child nor
// takes its handle: poll_child still reads the exit code. A child that has ended already is
// told at once. False when no such thread can be had: then the caller keeps polling.
bool watch_child(Child child, void (*on_end)());

// Lets go of a child without waiting for it or stopping it.
void release_child(Child child);

// "Windows error N" on Windows, "system error N: <text>" elsewhere, for a failed start.
std::string start_error_text(std::uint32_t error);
// The same as an English pattern, "{0}" the number and "{1}" the system's own text (Windows has
// none), so that the line can be translated where it is drawn.
extern const char* const kStartErrorPattern;
std::string start_error_detail(std::uint32_t error);

}  // namespace platform
