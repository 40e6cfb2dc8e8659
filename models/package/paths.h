// The package as data: the folders and files below the package root, and the three settings
// files, each written once here; every path the launcher uses is made from them. The game's
// runtime and its launch script rely on the same layout.
#pragma once

#include <filesystem>

#include "models/folder/game_folder.h"
#include "settings/key_rules.h"

struct Paths {
  std::filesystem::path package_root;
  std::filesystem::path launcher_dir;      // launcher/: the executable, its font and pictures
  std::filesystem::path out_dir;           // out/: what the runtime and the launcher write
  std::filesystem::path title_dir;         // out/<kTitleId>/: the game's settings and logs
  std::filesystem::path log_dir;           // the title's user/log/: the runs' logs
  std::filesystem::path game_folder_file;  // the title's game-folder.txt
  std::filesystem::path shader_cache_dir;  // the title's user/gpu/cache/, which OPTIONS empties
  std::filesystem::path runtime_dlc_dir;   // the title's player-content/dlc/: keys the runtime installed
  std::filesystem::path package_dlc_dir;   // dlc/<kTitleId>/: keys the package carries
  std::filesystem::path bin_dir;           // bin/: first on the child's PATH
  std::filesystem::path shaders_dir;       // fsr4_shaders/: the child's KAVRI_FSR4_DIR
  std::filesystem::path interpreter;       // the script interpreter (platform::kInterpreterRelative)
  std::filesystem::path launch_script;     // scripts/kavri_launch.py
  std::filesystem::path fallback_font;     // launcher/DejaVuSans.ttf
  std::filesystem::path background;        // launcher/background.png
  std::filesystem::path logo;              // launcher/logo.png
};

// The package root is one level above the executable's directory. `base_path` is SDL's base
// path (UTF-8, may be null or empty); `current_dir` stands in for it when it is missing.
std::filesystem::path package_root_from(const char* base_path, const std::filesystem::path& current_dir);

// The layout below `package_root`; below an empty root, each path relative to the root, as a
// message names it.
Paths derive_paths(const std::filesystem::path& package_root);

// One of the three settings files: its name, the folder it lies in, and how its keys compare.
struct SettingsFile {
  const char* name;
  enum Folder { kOut, kTitle } folder;  // out/ (the launcher's own) or out/<kTitleId>/ (the game's)
  KeyRule rule;
};
inline constexpr SettingsFile kGameSettingsFile{"kavri.ini", SettingsFile::kTitle, KeyRule::exact};
inline constexpr SettingsFile kMouseSettingsFile{"kavri_mouse.ini", SettingsFile::kTitle, KeyRule::entry};
inline constexpr SettingsFile kLauncherSettingsFile{"launcher.ini", SettingsFile::kOut, KeyRule::exact};

std::filesystem::path settings_file(const Paths& paths, const SettingsFile& file);
// The mouse, game and launcher settings files.
std::filesystem::path mouse_settings_file(const Paths& paths);
std::filesystem::path game_settings_file(const Paths& paths);
std::filesystem::path launcher_settings_file(const Paths& paths);

// First line of the game folder file, trailing spaces and CRs removed, cut to 4095 bytes;
// empty when the file is missing or empty.
void read_game_folder(const std::filesystem::path& file, GameFolderText& out);
