// Emptying the game's shader cache, which the game rebuilds on its next run.
#pragma once

#include <cstdint>
#include <filesystem>

// What emptying a directory came to.
struct Emptying {
  bool readable = true;        // false: something other than a readable directory is at its name
  std::uintmax_t removed = 0;  // filesystem objects that went
  std::uintmax_t stuck = 0;    // objects that resisted removal, not counting those that stayed only
                               // because something inside them did
};

// Removes everything inside `dir`, but not `dir` itself. A missing directory is an empty one;
// a file at its name, or a directory that cannot be listed, is unreadable and left alone.
// Entries that resist removal stay; what was removed around them still counts. Links and
// junctions inside are removed as links and never followed. Never throws.
Emptying empty_directory(const std::filesystem::path& dir);
