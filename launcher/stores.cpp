#include "launcher/stores.h"

void sync_settings(Stores& stores, std::int64_t now_ns) {
  stores.game_settings.sync(now_ns);
  stores.launcher_settings.sync(now_ns);
  stores.controls.Sync(now_ns);
}

void flush_settings(Stores& stores) {
  stores.game_settings.flush();
  stores.launcher_settings.flush();
  stores.controls.Flush();
}
