/*
 * Guesses the game folder a user meant when the folder named is one level off. The first try is
 * the parent of a folder called sce_sys in any case. Otherwise it is the single game folder among
 * the folder's first kMostEntriesLooked entries. short_folder_name shortens a path to its last two
 * names for display.
 */
#include "models/folder/meant_folder.h"

#include <system_error>
#include <vector>

#include "models/folder/folder_check.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

bool is_named_sce_sys(const fs::path& folder) {
  std::string name = platform::utf8_from_path(folder.filename());
  for (char& c : name) {
    // Lowers ASCII letters only, so "SCE_SYS" and "Sce_Sys" both match, and the bytes of non-ASCII
    // UTF-8 names stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name == "sce_sys";
}

// "a/b/" names the folder "a/b".
fs::path without_trailing_separator(const fs::path& folder) {
  // "a/b/" has an empty filename, so its parent_path gives "a/b". A root such as "/" has no
  // relative path and is kept whole.
  return !folder.has_filename() && folder.has_relative_path() ? folder.parent_path() : folder;
}

}  // namespace

std::optional<fs::path> meant_folder(const fs::path& named) {
  const fs::path folder = without_trailing_separator(named);
  if (is_named_sce_sys(folder)) {
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && is_game_folder(parent)) return parent;
  }
  std::optional<fs::path> meant;
  std::error_code ec;
  int looked = 0;
  // An error while opening or stepping ends the loop, and the search keeps what it has found so
  // far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end && looked < kMostEntriesLooked;
       it.increment(ec), ++looked) {
    std::error_code kind_ec;
    if (!it->is_directory(kind_ec) || !is_game_folder(it->path())) continue;
    if (meant) return std::nullopt;  // two game folders: no way to tell which one was meant
    meant = it->path();
  }
  return meant;
}

std::string short_folder_name(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const fs::path& part : without_trailing_separator(folder).relative_path()) {
    if (!part.empty()) names.push_back(part);
  }
  // For "a/b/c", three names, the result is "…/b/c".
  if (names.size() <= 2) return platform::utf8_from_path(fs::path(folder).make_preferred());
  const fs::path shown = fs::path(u8"\u2026") / names[names.size() - 2] / names.back();
  return platform::utf8_from_path(fs::path(shown).make_preferred());
}
