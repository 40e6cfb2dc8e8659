/*
 * Keeps a FolderReport in step with the folder field's text and found check. The disk is read only
 * when either of them changes.
 */
#include "launcher/folder/folder_report.h"

#include "launcher/folder/folder_check.h"
#include "launcher/folder/meant_folder.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

void update_folder_report(FolderReport& report, std::string_view game_folder, bool found) {
  if (report.found == found && report.folder == game_folder) return;
  report.folder = game_folder;
  report.found = found;
  // Both results are cleared first, so an empty field leaves neither of them set.
  report.game = {};
  report.meant.reset();
  if (game_folder.empty()) return;
  const fs::path folder = platform::path_from_utf8(game_folder);
  if (found) {
    report.game = read_param_sfo(param_sfo_of(folder));
  } else {
    report.meant = meant_folder(folder);
  }
}
