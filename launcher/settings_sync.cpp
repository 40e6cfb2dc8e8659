/*
 * Hands the frame's sync and the flush to the game, launcher and controls stores, in that order.
 */
#include "launcher/settings_sync.h"

#include "launcher/state.h"
#include "settings/store_file.h"

void sync_settings(LauncherState& s) {
  // One clock reading is shared by all three stores.
  const std::int64_t now_ns = monotonic_ns();
  s.game_settings.sync(now_ns);
  s.launcher_settings.sync(now_ns);
  s.controls.Sync(now_ns);
}

void flush_settings(LauncherState& s) {
  s.game_settings.flush();
  s.launcher_settings.flush();
  s.controls.Flush();
}
