// The package root and the fixed directory layout below it.
#pragma once

#include <filesystem>

#include "models/folder/game_folder.h"

struct Paths {
  std::filesystem::path package_root;
  std::filesystem::path launcher_dir;
  std::filesystem::path title_dir;
  std::filesystem::path log_dir;
  std::filesystem::path game_folder_file;
};

// The package root is one level above the executable's directory. `base_path` is SDL's base
// path (UTF-8, may be null or empty); `current_dir` stands in for it when it is missing.
std::filesystem::path package_root_from(const char* base_path, const std::filesystem::path& current_dir);

// The layout below `package_root`.
Paths derive_paths(const std::filesystem::path& package_root);

// The mouse, game and launcher settings files.
std::filesystem::path mouse_settings_file(const Paths& paths);
std::filesystem::path game_settings_file(const Paths& paths);
std::filesystem::path launcher_settings_file(const Paths& paths);

// First line of the game folder file, trailing spaces and CRs removed, cut to 4095 bytes;
// empty when the file is missing or empty.
void read_game_folder(const std::filesystem::path& file, GameFolderText& out);
