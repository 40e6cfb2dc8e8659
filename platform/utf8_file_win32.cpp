// Windows: the name goes through its wide form, for _wfopen.
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "platform/utf8_file.h"

namespace platform {

std::FILE* open_file_utf8(const char* path, const char* mode) {
  // Strict: a broken sequence cannot name the file the caller meant, so it fails rather than
  // opening whatever the replacement characters happen to spell.
  std::wstring wide_path, wide_mode;
  if (!wide_from_utf8_exact(path, wide_path) || !wide_from_utf8_exact(mode, wide_mode)) {
    errno = EILSEQ;
    return nullptr;
  }
  return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

}  // namespace platform
