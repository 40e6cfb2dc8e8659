/*
 * Rebuilds the report from the disk's check, reading param.sfo or seeking the meant folder only
 * when the text, found check or read error changed.
 */
#include "models/folder/folder_report.h"

#include "models/folder/meant_folder.h"

namespace fs = std::filesystem;

void update_folder_report(FolderReport& report, std::string_view game_folder, const FolderCheck& check,
                          const fs::path& package_root) {
  const bool found = check.kind == FolderCheck::kGame;
  if (report.found == found && report.folder == game_folder && report.read_error == check.reason) return;
  report.folder = game_folder;
  report.found = found;
  report.read_error = check.reason;
  report.game = {};
  report.meant.reset();
  // Empty text or an unreadable folder leaves both game and meant cleared.
  if (game_folder.empty() || check.kind == FolderCheck::kUnreadable) return;
  const fs::path folder = folder_named(game_folder, package_root);
  if (found) {
    report.game = read_param_sfo(param_sfo_of(folder));
  } else {
    report.meant = meant_folder(folder);
  }
}
