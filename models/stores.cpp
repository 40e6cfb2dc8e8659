/*
 * Connects the three settings stores to the frame loop: sync_settings begins each store's frame,
 * flush_settings forces every waiting write before a run or at exit, and the other functions
 * report what is still unsaved or kept and when the loop must wake next. Each loop walks the
 * stores in one order: game, launcher, then the Ini inside the controls panel.
 */
#include "models/stores.h"

#include "models/loop/pacing.h"
#include "platform/platform.h"

void sync_settings(Stores& stores, std::int64_t now_ns) {
  stores.game_settings.sync(now_ns);
  stores.launcher_settings.sync(now_ns);
  stores.controls.Sync(now_ns);
}

bool flush_settings(Stores& stores) {
  // Every store gets its flush, whatever the one before it did.
  const bool game = stores.game_settings.flush();
  const bool launcher = stores.launcher_settings.flush();
  const bool controls = stores.controls.Flush();
  return game && launcher && controls;
}

std::string file_name_of(const Ini& store) { return platform::utf8_from_path(store.path.filename()); }

std::vector<std::string> unsaved_for_the_game(const Stores& stores) {
  std::vector<std::string> files;
  // The launcher's own settings file is left out, since only these two are read by the game.
  for (const Ini* store : {&stores.game_settings, &stores.controls.store}) {
    if (store->disk.waiting()) files.push_back(file_name_of(*store));
  }
  return files;
}

std::vector<KeptChanges> kept_changes(const Stores& stores) {
  std::vector<KeptChanges> kept;
  for (const Ini* store : {&stores.game_settings, &stores.launcher_settings, &stores.controls.store}) {
    if (const std::size_t n = store->disk.kept_count(); n > 0) kept.push_back({file_name_of(*store), n});
  }
  return kept;
}

std::int64_t stores_deadline_ns(const Stores& stores) {
  std::int64_t nearest = -1;
  for (const Ini* store : {&stores.game_settings, &stores.launcher_settings, &stores.controls.store}) {
    nearest = nearest_deadline({nearest, store->next_need_ns()});
  }
  return nearest;
}
