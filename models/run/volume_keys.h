// Counting the installed volume keys (the game's add-on content).
#pragma once

#include <filesystem>

// Number of volume-key folders under the package: immediate subdirectories of either DLC
// directory that hold sce_sys/param.sfo as a regular file. Never throws.
int installed_keys(const std::filesystem::path& package_root);
