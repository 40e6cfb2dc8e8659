// What the two halves of the child-process layer decide alike, apart from their system calls:
// the PATH rule and the policy for a logged start's files. Used by process_posix.cpp and
// process_win32.cpp only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace platform {

using NativeString = std::filesystem::path::string_type;

// Separator of the entries in PATH.
#ifdef _WIN32
inline constexpr std::filesystem::path::value_type kPathListSeparator = L';';
#else
inline constexpr std::filesystem::path::value_type kPathListSeparator = ':';
#endif

// The PATH that puts `dir` first, given the `current` one (empty when unset or unreadable):
// none when `dir` is already the first entry, so repeated starts do not grow PATH; `dir`
// alone when `current` is empty; otherwise `dir`, the separator and `current`.
std::optional<NativeString> path_with_first_entry(const NativeString& current, const NativeString& dir);

// The child's environment as "NAME=value" entries: `current` (the launcher's own, in the same
// form) with the request's PATH entry put first and its settings made, each replacing any
// entry of its name (names compared as the system compares them: without regard to case on
// Windows). On Windows the entries are sorted by name, as a process's environment block is.
std::vector<NativeString> child_environment(std::vector<NativeString> current, const SpawnRequest& request);

// A file descriptor, or a Windows HANDLE as an integer; both systems use -1 for "none".
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// The system calls behind a logged start's two files.
struct LogFileCalls {
  NativeHandle (*open_log)(const std::filesystem::path& log);  // created anew, for writing
  NativeHandle (*open_null_input)();                           // the null device, for reading
  void (*write)(NativeHandle file, std::string_view bytes);    // failures ignored
  void (*close)(NativeHandle file);
};

// The child's log and standard input; both kNoHandle when the start goes without a log.
struct LogFiles {
  NativeHandle log = kNoHandle;
  NativeHandle null_input = kNoHandle;
  bool used() const { return log != kNoHandle; }
};

// For a request with a log: makes the log's parent directories (errors ignored), opens the
// log and the null device, and writes the header to the log. When either cannot be opened the
// other is closed and none are given: the child then starts as if no log had been asked for.
// The caller closes what it got once the start is done, whether or not it succeeded.
LogFiles open_log_files(const SpawnRequest& request, const LogFileCalls& calls);

}  // namespace platform
