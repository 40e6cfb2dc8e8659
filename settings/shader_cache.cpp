#include "settings/shader_cache.h"

#include <system_error>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The entries of `dir`, listed before any of them goes, so removing them cannot upset the
// listing.
std::vector<fs::path> entries_of(const fs::path& dir) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  return entries;
}

// Removes `entry` and everything below it and gives how many filesystem objects went. A link
// or junction is removed as a link: what it leads to lies outside the cache and stays. Each
// object counts once it is gone, so a removal that fails halfway counts what it did take.
std::uintmax_t remove_tree(const fs::path& entry) {
  std::uintmax_t removed = 0;
  if (platform::entry_kind(entry) == platform::EntryKind::directory) {
    for (const fs::path& child : entries_of(entry)) removed += remove_tree(child);
  }
  if (platform::remove_entry(entry)) ++removed;
  return removed;
}

}  // namespace

std::uintmax_t empty_directory(const fs::path& dir) {
  std::uintmax_t removed = 0;
  for (const fs::path& entry : entries_of(dir)) removed += remove_tree(entry);
  return removed;
}
