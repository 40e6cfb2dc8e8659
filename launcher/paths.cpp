#include "launcher/paths.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "ui/text.h"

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

void derive_paths(LauncherState& s, const fs::path& root) {
  s.package_root = root;
  s.launcher_dir = root / "launcher";
  s.title_dir = root / "out" / kTitleId;
  s.game_folder_file = s.title_dir / "game-folder.txt";
  s.log_dir = s.title_dir / "user" / "log";
}

fs::path game_settings_file(const LauncherState& s) { return s.title_dir / "kavri.ini"; }
fs::path mouse_settings_file(const LauncherState& s) { return s.title_dir / "kavri_mouse.ini"; }
fs::path launcher_settings_file(const LauncherState& s) { return s.package_root / "out" / "launcher.ini"; }

void read_game_folder(const fs::path& file, std::array<char, kGameFolderBytes>& out) {
  out.fill('\0');
  // Read like the settings files: a FIFO, a device or a huge file there reads as no file.
  std::string bytes;
  if (platform::read_settings_file(file, bytes) != platform::ReadResult::read) return;
  std::string line = bytes.substr(0, bytes.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  const size_t n = utf8_cut(line, out.size() - 1);
  std::memcpy(out.data(), line.data(), n);
}
