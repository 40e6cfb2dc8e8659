#include "models/package/paths.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "models/package/title_id.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

fs::path package_root_from(const char* base_path, const fs::path& current_dir) {
  fs::path dir = (base_path && *base_path) ? platform::path_from_utf8(base_path) : current_dir;
  // Strip trailing separators and "." components. A drive or file-system root has an empty
  // last component forever; stop once taking the parent no longer changes anything.
  while (!dir.empty() && (dir.filename().empty() || dir.filename() == ".")) {
    fs::path parent = dir.parent_path();
    if (parent == dir) break;
    dir = std::move(parent);
  }
  return dir.parent_path();
}

Paths derive_paths(const fs::path& root) {
  Paths paths;
  paths.package_root = root;
  paths.launcher_dir = root / "launcher";
  paths.title_dir = root / "out" / kTitleId;
  paths.game_folder_file = paths.title_dir / "game-folder.txt";
  paths.log_dir = paths.title_dir / "user" / "log";
  return paths;
}

fs::path game_settings_file(const Paths& paths) { return paths.title_dir / "kavri.ini"; }
fs::path mouse_settings_file(const Paths& paths) { return paths.title_dir / "kavri_mouse.ini"; }
fs::path launcher_settings_file(const Paths& paths) { return paths.package_root / "out" / "launcher.ini"; }

void read_game_folder(const fs::path& file, GameFolderText& out) {
  out.fill('\0');
  // Read like the settings files: a FIFO, a device or a huge file there reads as no file.
  std::string bytes;
  if (platform::read_settings_file(file, bytes) != platform::ReadResult::read) return;
  std::string line = bytes.substr(0, bytes.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  const size_t n = utf8_cut(line, out.size() - 1);
  std::memcpy(out.data(), line.data(), n);
}
