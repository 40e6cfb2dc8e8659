// Linux: the desktop's font configuration (fontconfig), asked as GTK and Qt ask it for the
// characters their first font lacks: a pattern of the wanted characters and language, the
// configuration's substitutions applied, and the fonts sorted by how well they match.
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/system_fonts.h"

namespace platform {

namespace {

// Fonts looked at in the sorted list, and fonts given back: the first few that draw the
// characters say all that matters, and a system may have thousands.
constexpr int kMostFontsLooked = 64;
constexpr std::size_t kMostFontsGiven = 8;

template <typename T, void (*Destroy)(T*)>
struct Destroyer {
  void operator()(T* p) const {
    if (p) Destroy(p);
  }
};
using Pattern = std::unique_ptr<FcPattern, Destroyer<FcPattern, FcPatternDestroy>>;
using CharSet = std::unique_ptr<FcCharSet, Destroyer<FcCharSet, FcCharSetDestroy>>;
using LangSet = std::unique_ptr<FcLangSet, Destroyer<FcLangSet, FcLangSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Destroyer<FcFontSet, FcFontSetDestroy>>;

// The configuration, read the first time a font is wanted and kept for the launcher's life:
// reading it (and the font caches it points to) is the costly part of a question.
FcConfig* configuration() {
  static FcConfig* const config = FcInitLoadConfigAndFonts();
  return config;
}

// A pattern for a sans-serif face that has `code_points`, in `language`, with the
// configuration's substitutions applied; null when fontconfig cannot make one.
Pattern wanted_pattern(FcConfig* config, std::span<const char32_t> code_points, std::string_view language) {
  Pattern pattern(FcPatternCreate());
  CharSet chars(FcCharSetCreate());
  if (!pattern || !chars) return nullptr;
  for (const char32_t cp : code_points) FcCharSetAddChar(chars.get(), cp);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!language.empty()) {
    const std::string tag(language);
    LangSet languages(FcLangSetCreate());
    if (languages && FcLangSetAdd(languages.get(), reinterpret_cast<const FcChar8*>(tag.c_str()))) {
      FcPatternAddLangSet(pattern.get(), FC_LANG, languages.get());
    }
  }
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool draws_any(const FcPattern* font, std::span<const char32_t> code_points) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  for (const char32_t cp : code_points) {
    if (FcCharSetHasChar(chars, cp)) return true;
  }
  return false;
}

bool flag(const FcPattern* font, const char* name, bool otherwise) {
  FcBool value = otherwise ? FcTrue : FcFalse;
  FcPatternGetBool(font, name, 0, &value);
  return value != FcFalse;
}

// Outline fonts only: bitmap fonts are made for one size, and colour fonts hold pictures
// rather than outlines.
bool usable(const FcPattern* font) {
  return flag(font, FC_SCALABLE, true) && flag(font, FC_OUTLINE, true) && !flag(font, FC_COLOR, false);
}

}  // namespace

std::vector<FontFace> fonts_for(std::span<const char32_t> code_points, std::string_view language) {
  std::vector<FontFace> fonts;
  FcConfig* config = code_points.empty() ? nullptr : configuration();
  if (!config) return fonts;
  const Pattern pattern = wanted_pattern(config, code_points, language);
  if (!pattern) return fonts;
  FcResult result = FcResultNoMatch;
  const FontSet sorted(FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));
  if (!sorted) return fonts;
  for (int i = 0; i < sorted->nfont && i < kMostFontsLooked && fonts.size() < kMostFontsGiven; ++i) {
    const FcPattern* font = sorted->fonts[i];
    FcChar8* file = nullptr;
    int index = 0;
    if (!usable(font) || !draws_any(font, code_points)) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // A variable font's named instances share its face; their number sits above bit 16.
    if (index < 0 || (index >> 16) != 0) continue;
    FcChar8* family = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    fonts.push_back({std::filesystem::path(reinterpret_cast<const char*>(file)), index & 0xFFFF,
                     family ? reinterpret_cast<const char*>(family) : ""});
  }
  return fonts;
}

}  // namespace platform
