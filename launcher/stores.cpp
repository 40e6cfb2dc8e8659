/*
 * Passes the frame sync and the flush to the three settings stores, and words what their files
 * could not take: the files the game would read without the latest changes, and a per-file count
 * of kept changes.
 */
#include "launcher/stores.h"

#include <utility>
#include <vector>

#include "ui/language.h"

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
  // True only when all three stores report success.
  return game && launcher && controls;
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // Folds from the left: parts {a, b, c} give "a and b", then "a and b and c"; one part comes back
  // as is, none as empty.
  for (std::size_t i = 0; i < parts.size(); ++i) text = i == 0 ? parts[i] : fill_in(tr("{0} and {1}"), {text, parts[i]});
  return text;
}

}  // namespace

std::string unsaved_for_the_game(const Stores& stores) {
  std::vector<std::string> files;
  // Only the game's file and the bindings file count here; the launcher's own file is left out.
  if (stores.game_settings.disk.waiting()) files.emplace_back("kavri.ini");
  if (stores.controls.store.disk.waiting()) files.emplace_back("kavri_mouse.ini");
  if (files.empty()) return {};
  return fill_in(files.size() == 1
                     ? tr("Changes to {0} could not be saved, so the game starts with the settings the file holds.")
                     : tr("Changes to {0} could not be saved, so the game starts with the settings the files hold."),
                 {joined(files)});
}

std::string unsaved_changes(const Stores& stores) {
  std::vector<std::string> parts;
  const auto count = [&](const Ini& store, const char* name) {
    const std::size_t n = store.disk.kept_count();
    // A store with nothing kept adds no part, so when no store keeps anything the result is empty.
    if (n > 0) parts.push_back(fill_in(trn("{0} change to {1}", "{0} changes to {1}", n), {std::to_string(n), name}));
  };
  count(stores.game_settings, "kavri.ini");
  count(stores.launcher_settings, "launcher.ini");
  count(stores.controls.store, "kavri_mouse.ini");
  return joined(parts);
}
