#include "models/folder/folder_check.h"

#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

fs::path param_sfo_of(const fs::path& folder) { return folder / "sce_sys" / "param.sfo"; }

bool is_game_folder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(param_sfo_of(folder), ec);
}

fs::path folder_named(std::string_view game_folder, const fs::path& package_root) {
  fs::path named = platform::path_from_utf8(game_folder);
  return named.is_relative() && !package_root.empty() ? package_root / named : named;
}

FolderCheck check_game_folder(std::string_view game_folder, const fs::path& package_root) {
  if (game_folder.empty()) return {};
  std::error_code ec;
  const fs::file_status status = fs::status(param_sfo_of(folder_named(game_folder, package_root)), ec);
  // A name that leads nowhere is no error: the folder is simply not the game's. Anything else
  // the system refuses (no permission, a disk that fails) is said as the system says it, so the
  // player does not go looking for another folder.
  if (ec && status.type() != fs::file_type::not_found) return {FolderCheck::kUnreadable, ec.message()};
  return {fs::is_regular_file(status) ? FolderCheck::kGame : FolderCheck::kNotGame, {}};
}

bool folder_found(std::string_view game_folder) {
  return check_game_folder(game_folder, {}).kind == FolderCheck::kGame;
}
