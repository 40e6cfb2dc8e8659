// The clock the settings stores pace their writes and retries by, handed to each store.
#pragma once

#include <cstdint>

// Nanoseconds of a monotonic clock.
using SettingsClock = std::int64_t (*)();

// The monotonic clock in nanoseconds: every store's clock unless a test hands in its own.
std::int64_t monotonic_ns();
