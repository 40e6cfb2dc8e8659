// Whether Windows offers, here, the rename a settings save makes over a file it holds open: one
// with POSIX semantics (Windows 10 1607 and later, on NTFS). Wine 8 and older systems refuse it,
// and a save renames the plain way there; a test that tells the two ways apart asks this.
#pragma once

#include <filesystem>

// Tries such a rename of one new file over another in `directory`. Always false off Windows.
bool held_renames_offered(const std::filesystem::path& directory);
