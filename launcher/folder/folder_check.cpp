/*
 * Decides whether a folder is a game folder by looking for its parameter file, reading any
 * file-system error as false.
 */
#include "launcher/folder/folder_check.h"

#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

fs::path param_sfo_of(const fs::path& folder) { return folder / "sce_sys" / "param.sfo"; }

bool is_game_folder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(param_sfo_of(folder), ec);
}

bool folder_found(std::string_view game_folder) {
  return !game_folder.empty() && is_game_folder(platform::path_from_utf8(game_folder));
}
