// Windows text conversions: MultiByteToWideChar and WideCharToMultiByte, paths in their wide form.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// With MB_ERR_INVALID_CHARS a broken sequence fails the call; without it, it becomes U+FFFD.
bool wide_from_utf8(std::string_view utf8, DWORD flags, std::wstring& wide) {
  wide.clear();
  // Empty text ends here, so a zero count from the calls below always means failure.
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  // The sizing pass uses a null buffer and returns the number of wide units needed.
  const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  // This is true only if the fill pass writes exactly the size that was measured.
  return MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), n) == n;
}

std::wstring wide_replacing(std::string_view utf8) {
  std::wstring wide;
  wide_from_utf8(utf8, 0, wide);
  return wide;
}

}  // namespace

// Broken UTF-8 becomes U+FFFD instead of failing, so this never throws.
fs::path path_from_utf8(std::string_view utf8) { return fs::path(wide_replacing(utf8)); }

std::string utf8_from_path(const fs::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  // This is the sizing pass for the UTF-8 result; the next call fills a string of that length.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  const std::wstring wide = wide_replacing(utf8);
  // wchar_t is 16 bits on Windows, so each unit copies across unchanged.
  return std::u16string(wide.begin(), wide.end());
}

std::u16string utf16_from_path(const fs::path& path) {
  const std::wstring& wide = path.native();
  return std::u16string(wide.begin(), wide.end());
}

bool wide_from_utf8_exact(std::string_view utf8, std::wstring& wide) {
  // This flag turns any broken sequence into a failed call, which is returned as false.
  return wide_from_utf8(utf8, MB_ERR_INVALID_CHARS, wide);
}

}  // namespace platform
