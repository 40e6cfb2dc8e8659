// Child-process policy shared by both platforms; the system calls stay in the platform files.
#include "platform/process_common.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::optional<NativeString> path_with_first_entry(const NativeString& current, const NativeString& dir) {
  if (current.empty()) return dir;
  if (current.compare(0, current.find(kPathListSeparator), dir) == 0) return std::nullopt;
  NativeString joined = dir;
  joined += kPathListSeparator;
  joined += current;
  return joined;
}

LogFiles open_log_files(const SpawnRequest& request, const LogFileCalls& calls) {
  LogFiles files;
  if (request.log.empty()) return files;
  std::error_code ec;
  fs::create_directories(request.log.parent_path(), ec);
  files.log = calls.open_log(request.log);
  files.null_input = calls.open_null_input();
  if (files.log != kNoHandle && files.null_input != kNoHandle) {
    calls.write(files.log, request.log_header);
    return files;
  }
  if (files.log != kNoHandle) calls.close(files.log);
  if (files.null_input != kNoHandle) calls.close(files.null_input);
  return LogFiles{};
}

}  // namespace platform
