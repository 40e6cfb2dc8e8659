// Characters the launcher's own fonts lack (a game folder under a Japanese user name, a Korean
// game title, a Chinese log line) are drawn from the system's fonts. Texts about to be drawn
// say what they need; between frames the fonts that have those characters are found, read once
// and merged behind the font that draws the text, so the launcher's own font stays the first
// choice for every character it has and Latin text looks exactly as it did. Nothing is read
// while no text needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/system_fonts.h"
#include "text/language.h"
#include "text/scripts.h"

struct ImFont;

// The language tag ("ja", "ko", "zh-cn", "zh-tw", "zh-hk", or the user's first language) in
// which fonts are asked for characters of `script`: kana in Japanese, Hangul in Korean,
// Bopomofo in Traditional Chinese; Han characters in the first East Asian language among the
// user's `preferred` locales, else in the first preferred language, like everything else.
// Empty when nothing is preferred.
std::string font_language(Script script, std::span<const SystemLocale> preferred);

// Fonts of the system that draw some of the code points, best first, for a language tag.
using FontFinder =
    std::function<std::vector<platform::FontFace>(std::span<const char32_t> code_points, std::string_view language)>;

class FallbackFonts {
 public:
  // Finds fonts through the platform (platform/system_fonts.h), preferring the launcher's own
  // language, then those the system prefers.
  FallbackFonts();

  // Within a GUI frame, before `utf8` is drawn in the current font: notes the characters of
  // `utf8` that font lacks. Cheap enough for every text of every frame: text that is all ASCII
  // costs one look at its bytes, and a text already looked at in that font one hash of it.
  void need(std::string_view utf8);

  // Between GUI frames (never between ImGui::NewFrame and ImGui::Render): finds fonts for what
  // texts needed and merges one of them behind each font waiting for its characters, so at
  // most one font file is read per call. A character no system font has is remembered and
  // never looked for again; it keeps the replacement glyph.
  void load_pending();

  // Whether characters wait for a font that load_pending has not looked for yet.
  bool waiting() const { return !pending_.empty(); }
  // When the loop must run a frame for them: at once (0) while characters wait, for the
  // frame that loads their font and draws with it; -1 otherwise.
  std::int64_t next_need_ns() const { return waiting() ? 0 : -1; }

  // A font file read and merged behind some of the launcher's fonts.
  struct Loaded {
    platform::FontFace face;  // its index resolved
    std::vector<ImFont*> behind;
  };
  const std::vector<Loaded>& loaded() const { return loaded_; }

  // The launcher's language, whose reading of Han characters comes first: the player who
  // chose Japanese reads them as Japanese.
  void use_language(const Language& language) { language_code_ = language.code; }

  // For tests: where fonts are looked for, and which locales the user prefers.
  void use_font_finder(FontFinder finder) { finder_ = std::move(finder); }
  void use_preferred_locales(std::vector<SystemLocale> locales) { locales_ = std::move(locales); }

 private:
  struct Candidate;
  std::vector<SystemLocale> preferred_locales() const;
  std::optional<Candidate> check(const platform::FontFace& face);
  void merge(const Candidate& candidate, const std::set<char32_t>& drawn);
  void give_up_on(char32_t cp);
  void forget_drawn();

  FontFinder finder_;
  std::string language_code_ = "en";                  // the launcher's language
  std::optional<std::vector<SystemLocale>> locales_;  // for tests; else asked at each search
  std::unordered_set<std::uint64_t> checked_;         // texts looked at, by font and contents
  std::map<ImFont*, std::set<char32_t>> pending_;     // characters each font waits for
  std::unordered_set<char32_t> unavailable_;          // no font of the system has these
  std::set<std::filesystem::path> refused_;           // files the launcher cannot draw from
  std::vector<Loaded> loaded_;
};
