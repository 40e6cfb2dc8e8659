// Text and path conversions at the launcher's boundaries. Inside, text is UTF-8 and paths are
// the platform's own (wide on Windows); SDL and the GUI take UTF-8, a Windows command line
// takes UTF-16.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Path <-> UTF-8 at the boundary to SDL and the GUI. Invalid UTF-8 never throws: the bytes that
// cannot be decoded become U+FFFD on Windows and are kept as they are elsewhere.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& path);

// Text as a command line carries it: UTF-8 decoded to UTF-16, every byte sequence that is not
// UTF-8 becoming U+FFFD. Paths are taken in their native form (exact on Windows).
std::u16string utf16_from_utf8(std::string_view utf8);
std::u16string utf16_from_path(const std::filesystem::path& path);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view utf16);

// Decodes the code point that starts at byte `i` of `utf8` into `cp` and moves `i` past it.
// False for a sequence that is not UTF-8 (overlong, a surrogate, above U+10FFFF, cut short):
// `cp` is then U+FFFD and `i` has moved past the bytes that could still have been valid, at
// least one. `i` must be less than the text's size.
bool next_code_point(std::string_view utf8, std::size_t& i, char32_t& cp);

// Appends `cp` (at most U+10FFFF, no surrogate) to `out` as UTF-8.
void append_utf8(std::string& out, char32_t cp);

// The C0 and C1 control characters and DEL: nothing a line of text may show as it is.
inline bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

#ifdef _WIN32
// UTF-8 to the wide form Windows' own calls take, refusing rather than replacing: false for
// text that is not UTF-8 (a name that cannot be the one the caller meant).
bool wide_from_utf8_exact(std::string_view utf8, std::wstring& wide);
#endif

}  // namespace platform
