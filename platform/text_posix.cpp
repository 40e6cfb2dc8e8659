// POSIX text conversions: file names are bytes, handed on as they are.
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

fs::path path_from_utf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string utf8_from_path(const fs::path& path) { return path.native(); }

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  char32_t cp = 0;
  for (size_t i = 0; i < utf8.size();) {
    next_code_point(utf8, i, cp);  // a broken sequence comes as U+FFFD
    append_utf16(out, cp);
  }
  return out;
}

std::u16string utf16_from_path(const fs::path& path) { return utf16_from_utf8(path.native()); }

}  // namespace platform
