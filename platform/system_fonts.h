// The system's own fonts, for characters the launcher's fonts do not have: which font files a
// desktop program of this system would draw them with, best first.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One face of a font file. A collection (.ttc) holds several faces; `index` says which, or is
// -1 when the system names the face by its family instead: then the face whose family name is
// `family` (or, failing that, begins with it) is meant, else the first.
struct FontFace {
  std::filesystem::path file;
  int index = -1;
  std::string family;
};

// Fonts of the system that draw some of `code_points`, the best first, as the system's own
// programs would pick them. `language` is a language tag such as "ja", "zh-cn", "zh-tw", "ko"
// or "en": where fonts of several languages could draw a character (Han characters look
// different in Japanese and in Chinese), those of that language come first. Nothing is read
// from any font file here; the caller checks what each one really holds. Empty when the system
// knows of none.
//  - Linux: the desktop's font configuration (fontconfig), as GTK and Qt consult it: the fonts
//    it sorts first for these characters in that language, scalable outline fonts only.
//  - Windows: the fonts every Windows 10 and 11 edition ships in the system fonts folder, for
//    Japanese, Simplified and Traditional Chinese, Korean, symbols and the other scripts,
//    ordered by `language`; only those present.
std::vector<FontFace> fonts_for(std::span<const char32_t> code_points, std::string_view language);

}  // namespace platform
