#include "models/loop/wake.h"

#include <SDL3/SDL.h>

#include <mutex>

namespace {

std::mutex g_wake_mutex;
bool g_waking = false;  // under g_wake_mutex

}  // namespace

std::uint32_t wake_event_type() {
  // Registered once; an SDL that has no room left falls back to its first user event.
  static const std::uint32_t type = [] {
    const Uint32 registered = SDL_RegisterEvents(1);
    return registered != 0 ? registered : static_cast<Uint32>(SDL_EVENT_USER);
  }();
  return type;
}

void stop_waking() {
  std::lock_guard<std::mutex> lock(g_wake_mutex);
  g_waking = false;
}

void start_waking() {
  wake_event_type();
  std::lock_guard<std::mutex> lock(g_wake_mutex);
  g_waking = true;
}

void wake_loop() {
  std::lock_guard<std::mutex> lock(g_wake_mutex);
  if (!g_waking) return;
  SDL_Event event{};
  event.type = wake_event_type();
  SDL_PushEvent(&event);
}
