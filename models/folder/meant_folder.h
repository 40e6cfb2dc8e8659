// "Did you mean ...?": the game folder a user most likely meant when the folder named is one
// level off, either the game folder's own sce_sys or a folder that holds the game folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A folder with more entries than this is not searched to the end: the guess must not hold up
// the frame in which the folder's name changed.
inline constexpr int kMostEntriesLooked = 1024;

// For `folder`, which is no game folder: its parent, when `folder` is itself called sce_sys
// (in any case) and the parent is a game folder; otherwise its one subfolder that is a game
// folder, when exactly one of its first kMostEntriesLooked entries is. None otherwise.
std::optional<std::filesystem::path> meant_folder(const std::filesystem::path& folder);

// `folder` as the line names it, by its last two names ("…/Game/QPRD40917-app", with the
// platform's separator), or whole when it has no more than those.
std::string short_folder_name(const std::filesystem::path& folder);
