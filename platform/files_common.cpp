// Settings file access that is the same everywhere.
#include <chrono>

#include "platform/files.h"

namespace platform {

// The system clock counts from 1970 on every platform, as file stamps do.
std::int64_t wall_clock_ns() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

}  // namespace platform
