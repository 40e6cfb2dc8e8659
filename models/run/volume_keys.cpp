#include "models/run/volume_keys.h"

#include <system_error>

#include "models/package/paths.h"

namespace fs = std::filesystem;

namespace {

// Immediate subdirectories of `dlc_dir` (symbolic links to directories count) that hold
// sce_sys/param.sfo as a regular file. Whatever cannot be read counts as absent.
int keys_in(const fs::path& dlc_dir) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dlc_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    if (!fs::is_directory(it->path(), entry_ec)) continue;
    if (fs::is_regular_file(it->path() / "sce_sys" / "param.sfo", entry_ec)) ++count;
  }
  return count;
}

}  // namespace

int installed_keys(const fs::path& package_root) {
  // The runtime's own DLC directory first, then the one shipped in the package; a folder in
  // both counts twice.
  const Paths paths = derive_paths(package_root);
  return keys_in(paths.runtime_dlc_dir) + keys_in(paths.package_dlc_dir);
}
