#include "models/cache/shader_cache.h"

#include <system_error>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The entries of `dir`, listed before any of them goes, so removing them cannot upset the
// listing. `complete` tells whether the listing got to its end.
std::vector<fs::path> entries_of(const fs::path& dir, bool& complete) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  complete = !ec;
  return entries;
}

// Removes `entry` and everything below it. A link or junction is removed as a link: what it
// leads to lies outside the cache and stays. Each object counts once it is gone, so a removal
// that fails halfway counts what it did take. An entry that stays counts as stuck unless
// something inside it already did: a folder that stays around one locked file is one stuck
// object, not two.
void remove_tree(const fs::path& entry, Emptying& tally) {
  const std::uintmax_t stuck_before = tally.stuck;
  if (platform::entry_kind(entry) == platform::EntryKind::directory) {
    bool complete = true;
    for (const fs::path& child : entries_of(entry, complete)) remove_tree(child, tally);
  }
  if (platform::remove_entry(entry)) {
    ++tally.removed;
  } else if (tally.stuck == stuck_before) {
    ++tally.stuck;
  }
}

}  // namespace

Emptying empty_directory(const fs::path& dir) {
  Emptying tally;
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (status.type() == fs::file_type::not_found) return tally;
  if (ec || !fs::is_directory(status)) {
    tally.readable = false;
    return tally;
  }
  bool complete = true;
  for (const fs::path& entry : entries_of(dir, complete)) remove_tree(entry, tally);
  // Entries the listing never reached may still be there.
  tally.readable = complete;
  return tally;
}
