#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/utf8_file.h"

namespace platform {

namespace {

// Strict conversion: a broken sequence cannot name the file the caller meant, so it fails
// rather than opening whatever the replacement characters happen to spell.
bool wide_from_utf8(const char* utf8, std::wstring& wide) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), n) != n) return false;
  wide.resize(static_cast<size_t>(n - 1));  // drop the terminator the -1 length counted
  return true;
}

}  // namespace

std::FILE* open_file_utf8(const char* path, const char* mode) {
  std::wstring wide_path, wide_mode;
  if (!wide_from_utf8(path, wide_path) || !wide_from_utf8(mode, wide_mode)) {
    errno = EILSEQ;
    return nullptr;
  }
  return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

}  // namespace platform
