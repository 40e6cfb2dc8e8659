// Settings file access that is the same everywhere.
#include <chrono>

#include "platform/files.h"
#include "platform/files_common.h"

namespace platform {

namespace {

constexpr int kReadAttempts = 3;  // of a file that changes while it is read

}  // namespace

ReadResult read_settings_file(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp) {
  FileStamp read_stamp;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    switch (read_settings_file_once(path, bytes, read_stamp)) {
      case ReadAttempt::read:
        if (stamp) *stamp = read_stamp;
        return ReadResult::read;
      case ReadAttempt::missing: bytes.clear(); return ReadResult::missing;
      case ReadAttempt::unreadable: bytes.clear(); return ReadResult::unreadable;
      case ReadAttempt::changed: break;
    }
  }
  bytes.clear();
  return ReadResult::changing;
}

std::uintmax_t end_start(std::uintmax_t size, std::uintmax_t max_bytes, std::uintmax_t from) {
  const std::uintmax_t last = size > max_bytes ? size - max_bytes : 0;
  return last > from ? last : from;
}

// The system clock counts from 1970 on every platform, as file stamps do.
std::int64_t wall_clock_ns() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

}  // namespace platform
