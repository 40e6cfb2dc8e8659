// Whether a folder is the extracted game's: it holds sce_sys/param.sfo.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The game's parameter file inside `folder`.
std::filesystem::path param_sfo_of(const std::filesystem::path& folder);
// True when `folder` holds sce_sys/param.sfo as a regular file (symbolic links followed).
bool is_game_folder(const std::filesystem::path& folder);

// The folder `game_folder` (UTF-8) names: a relative name is taken from `package_root`, where
// the launch script starts and is handed the name as it stands; with no `package_root`, from
// the current directory.
std::filesystem::path folder_named(std::string_view game_folder, const std::filesystem::path& package_root);

// What the disk said of a folder named as the game's.
struct FolderCheck {
  enum Kind { kGame, kNotGame, kUnreadable } kind = kNotGame;
  std::string reason;  // kUnreadable: the system's own words for why (a disk or permission error)
};

// The folder named (folder_named), looked at. An empty name is no game folder. Never throws,
// whatever the bytes.
FolderCheck check_game_folder(std::string_view game_folder, const std::filesystem::path& package_root);
// check_game_folder found the game there, a relative name taken from the current directory.
bool folder_found(std::string_view game_folder);
