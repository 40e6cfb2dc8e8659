/*
 * Gives the settings stores a monotonic nanosecond count for pacing writes and retries.
 */
#include "settings/clock.h"

#include <chrono>

std::int64_t monotonic_ns() {
  // The steady clock never steps back when the system time is changed.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}
