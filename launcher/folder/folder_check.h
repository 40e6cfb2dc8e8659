// Whether a folder is the extracted game's: it holds sce_sys/param.sfo.
#pragma once

#include <filesystem>
#include <string_view>

// The game's parameter file inside `folder`.
std::filesystem::path param_sfo_of(const std::filesystem::path& folder);
// True when `folder` holds sce_sys/param.sfo as a regular file (symbolic links followed).
bool is_game_folder(const std::filesystem::path& folder);
// is_game_folder of the folder `game_folder` (UTF-8) names; false when it is empty. Never
// throws, whatever the bytes.
bool folder_found(std::string_view game_folder);
