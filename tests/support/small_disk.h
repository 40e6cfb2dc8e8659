// A file system of its own for one test, small enough to fill: full disks and exhausted inodes
// without touching the machine's own. POSIX only, and only where the test may mount one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

// Runs `body` in a child process with a mount namespace of its own, in which a tmpfs of
// `bytes` bytes and `inodes` inodes is mounted at `dir` (created first). The mount is the
// child's alone and goes with it. Skips the test where none can be mounted (not root, no mount
// namespaces); the child's failures are printed by the child and fail the test here.
void run_on_small_disk(const std::filesystem::path& dir, std::size_t bytes, std::size_t inodes,
                       const std::function<void()>& body);

// Fills the file system that holds `dir`: files of data until no block is left, then empty
// files until no inode is left. Returns what it made, for freeing the room again.
std::vector<std::filesystem::path> fill_disk(const std::filesystem::path& dir);
