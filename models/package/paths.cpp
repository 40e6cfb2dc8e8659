/*
 * Finds the package root from the executable's directory, derives every folder and file of the
 * package layout from that root, and reads the saved game folder. package_root_from strips
 * trailing separators and "." components before stepping up one level. derive_paths only joins
 * paths and never touches the disk. settings_file picks out/ or the title folder for each
 * SettingsFile, and read_game_folder fills a fixed, NUL-terminated buffer.
 */
#include "models/package/paths.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "models/package/title_id.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

fs::path package_root_from(const char* base_path, const fs::path& current_dir) {
  // A null or empty base path falls back to current_dir.
  fs::path dir = (base_path && *base_path) ? platform::path_from_utf8(base_path) : current_dir;
  // Strip trailing separators and "." components. A drive or file-system root has an empty
  // last component forever; stop once taking the parent no longer changes anything.
  while (!dir.empty() && (dir.filename().empty() || dir.filename() == ".")) {
    fs::path parent = dir.parent_path();
    // A root such as "/" is its own parent, so the loop would never end without this check.
    if (parent == dir) break;
    dir = std::move(parent);
  }
  // For example, "/opt/pkg/launcher/" loses its empty last component to become
  // "/opt/pkg/launcher", and its parent "/opt/pkg" is returned.
  return dir.parent_path();
}

Paths derive_paths(const fs::path& root) {
  Paths paths;
  paths.package_root = root;
  paths.launcher_dir = root / "launcher";
  paths.out_dir = root / "out";
  // Everything the game writes hangs off title_dir under out/, while package_dlc_dir sits directly
  // under the root.
  paths.title_dir = paths.out_dir / kTitleId;
  paths.log_dir = paths.title_dir / "user" / "log";
  paths.game_folder_file = paths.title_dir / "game-folder.txt";
  paths.shader_cache_dir = paths.title_dir / "user" / "gpu" / "cache";
  paths.runtime_dlc_dir = paths.title_dir / "player-content" / "dlc";
  paths.package_dlc_dir = root / "dlc" / kTitleId;
  paths.bin_dir = root / "bin";
  paths.shaders_dir = root / "fsr4_shaders";
  paths.interpreter = root / fs::path(platform::kInterpreterRelative);
  paths.launch_script = root / "scripts" / "kavri_launch.py";
  paths.fallback_font = paths.launcher_dir / "DejaVuSans.ttf";
  paths.background = paths.launcher_dir / "background.png";
  paths.logo = paths.launcher_dir / "logo.png";
  return paths;
}

fs::path settings_file(const Paths& paths, const SettingsFile& file) {
  // kTitle yields out/<kTitleId>/<name>; kOut yields out/<name>, as for launcher.ini.
  return (file.folder == SettingsFile::kTitle ? paths.title_dir : paths.out_dir) / file.name;
}

fs::path game_settings_file(const Paths& paths) { return settings_file(paths, kGameSettingsFile); }
fs::path mouse_settings_file(const Paths& paths) { return settings_file(paths, kMouseSettingsFile); }
fs::path launcher_settings_file(const Paths& paths) { return settings_file(paths, kLauncherSettingsFile); }

void read_game_folder(const fs::path& file, GameFolderText& out) {
  // Zeroing first leaves an empty string on every early return, and keeps the copied text
  // terminated.
  out.fill('\0');
  // Read like the settings files: a FIFO, a device or a huge file there reads as no file.
  std::string bytes;
  if (platform::read_settings_file(file, bytes) != platform::ReadResult::read) return;
  // With no newline, find gives npos and substr keeps the whole text.
  std::string line = bytes.substr(0, bytes.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  // n is at most size() - 1, so the buffer's last byte stays NUL.
  const size_t n = utf8_cut(line, out.size() - 1);
  std::memcpy(out.data(), line.data(), n);
}
