#include "settings/shader_cache.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kRemoveFailed = static_cast<std::uintmax_t>(-1);

// `entry` itself plus everything below it, without following symbolic links; 0 once it is gone.
std::uintmax_t objects_at(const fs::path& entry) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(entry, ec);
  if (ec || !fs::exists(status)) return 0;
  std::uintmax_t count = 1;
  if (!fs::is_directory(status)) return count;
  for (fs::recursive_directory_iterator it(entry, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    ++count;
  }
  return count;
}

}  // namespace

std::uintmax_t empty_directory(const fs::path& dir) {
  std::uintmax_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path entry = it->path();
    // A failed removal reports no count at all, yet it may have taken part of the entry with
    // it; measure that instead of letting the error value wrap the total.
    const std::uintmax_t before = objects_at(entry);
    std::error_code remove_ec;
    const std::uintmax_t count = fs::remove_all(entry, remove_ec);
    if (!remove_ec && count != kRemoveFailed) {
      removed += count;
    } else {
      const std::uintmax_t after = objects_at(entry);
      if (after < before) removed += before - after;
    }
  }
  return removed;
}
