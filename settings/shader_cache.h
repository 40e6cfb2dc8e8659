// Emptying the game's shader cache, which the game rebuilds on its next run.
#pragma once

#include <cstdint>
#include <filesystem>

// Removes everything inside `dir`, but not `dir` itself, and returns how many filesystem objects
// went. A missing directory, or a path that is not one, has nothing to remove. Entries that
// resist removal stay; what was removed around them still counts. Links and junctions inside
// are removed as links and never followed. Never throws.
std::uintmax_t empty_directory(const std::filesystem::path& dir);
