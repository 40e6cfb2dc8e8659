// Permission tests under root. Root reads and writes files whatever their modes say, so a test
// of what happens to an unreadable or read-only file shows nothing when run as root (as CI
// runs). Such a test runs its body through run_unprivileged instead.
#pragma once

#include <filesystem>
#include <functional>

// Runs `body` with the rights of an ordinary user. Not root: `body` runs here. Root: the files
// below `own_root` are handed to the unprivileged user "nobody", and `body` runs in a child
// process that gave up root first; the child's test failures are printed by the child and its
// exit status fails the test here. Skips the test when the user could not reach `own_root`.
// POSIX only.
void run_unprivileged(const std::filesystem::path& own_root, const std::function<void()>& body);
