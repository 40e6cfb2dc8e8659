// Opening C library file streams by UTF-8 name, the form every path takes inside the launcher.
#pragma once

#include <cstdio>

namespace platform {

// std::fopen for a UTF-8 `path` and `mode`. On Windows the narrow fopen would read the name in
// the local code page and miss files under folders with non-ASCII letters, so the name goes
// through its wide form instead. Returns null with errno set on failure, as fopen does (a name
// that is not valid UTF-8 fails with EILSEQ on Windows).
std::FILE* open_file_utf8(const char* path, const char* mode);

}  // namespace platform
