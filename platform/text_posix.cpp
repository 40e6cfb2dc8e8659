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
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (which rules out overlong forms,
    // surrogates and values above U+10FFFF); later bytes are always 80..BF.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    size_t taken = 1;
    while (taken < length && i + taken < utf8.size()) {
      const unsigned char next = byte(i + taken);
      if (next < low || next > high) break;
      cp = (cp << 6) | (next & 0x3F);
      low = 0x80, high = 0xBF;
      ++taken;
    }
    // A broken sequence becomes one U+FFFD for the bytes that could still have been valid.
    append_utf16(out, taken == length ? cp : U'\uFFFD');
    i += taken;
  }
  return out;
}

std::u16string utf16_from_path(const fs::path& path) { return utf16_from_utf8(path.native()); }

}  // namespace platform
