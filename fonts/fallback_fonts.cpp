#include "fonts/fallback_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "fonts/font_file.h"
#include "platform/file_reader.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Texts remembered as looked at; past this many the memory starts afresh (a log scrolling by
// must not grow it without end).
constexpr std::size_t kMostCheckedTexts = 1024;
// Fonts looked into per search: the first few the system sorts best say all that matters.
constexpr std::size_t kMostCandidates = 8;
// No font the launcher could use is larger (the largest collections of East Asian fonts are
// some tens of megabytes); the library takes a font's size as an int.
constexpr std::uint64_t kMostFontBytes = 256u << 20;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// FNV-1a over the font's address and the text.
std::uint64_t text_key(const ImFont* font, std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3ull; };
  const auto address = reinterpret_cast<std::uintptr_t>(font);
  for (std::size_t i = 0; i < sizeof(address); ++i) mix(static_cast<unsigned char>(address >> (8 * i)));
  for (const char c : text) mix(static_cast<unsigned char>(c));
  return hash;
}

// The launcher's own language first (a player who chose Japanese reads Han characters as
// Japanese), then the system's preferred locales.
std::vector<SystemLocale> preferred_locales_now(std::string_view code) {  // code: "ja", "zh_TW"
  const std::size_t separator = std::min(code.find('_'), code.size());
  std::vector<SystemLocale> locales{
      {std::string(code.substr(0, separator)), std::string(code.substr(std::min(separator + 1, code.size())))}};
  for (SystemLocale& locale : system_locales()) locales.push_back(std::move(locale));
  return locales;
}

FontBytes file_bytes(const platform::FileReader& reader) {
  return FontBytes(reader.size(), [&reader](std::uint64_t offset, void* out, std::size_t bytes) {
    return reader.read(offset, out, bytes);
  });
}

// How many pixels of font size the fallback face is asked for per pixel of the launcher's
// font, so that both draw their em at the same size: the library scales a face by its ascent
// minus descent, and East Asian fonts put far more room there than Latin ones do.
float size_ratio(const ImFont* target, const FontFaceInfo& fallback) {
  if (target->Sources.Size == 0) return 1.0f;
  const ImFontConfig* primary = target->Sources[0];
  if (!primary->FontData || primary->FontDataSize <= 0) return 1.0f;
  const FontBytes bytes = FontBytes::in_memory(primary->FontData, static_cast<std::size_t>(primary->FontDataSize));
  const std::optional<FontFaceInfo> own = read_font_face(bytes, static_cast<int>(primary->FontNo));
  return own ? own->em_per_size() / fallback.em_per_size() : 1.0f;
}

// Adds `source` (MergeMode, DstFont `target`) to the atlas. Dear ImGui 1.92.2 merges into the
// last font added whatever DstFont says, and keeps the glyphs looked up so far (a character
// missing then stays missing); so `target` is made the last font for the call and its glyphs
// are dropped before it (later releases honour DstFont and drop them themselves, and this does
// no harm there). The fallback and ellipsis characters stay the target's own. The atlas takes
// the source's data in every case.
ImFont* add_behind(ImFontAtlas* atlas, ImFont* target, const ImFontConfig& source) {
  ImVector<ImFont*>& fonts = atlas->Fonts;
  ImFont** found = std::find(fonts.begin(), fonts.end(), target);
  if (found == fonts.end()) {
    IM_FREE(source.FontData);
    return nullptr;
  }
  const ImWchar fallback_char = target->FallbackChar, ellipsis_char = target->EllipsisChar;
  std::rotate(found, found + 1, fonts.end());
  target->ClearOutputData();
  ImFont* merged = atlas->AddFont(&source);
  std::rotate(found, fonts.end() - 1, fonts.end());
  target->FallbackChar = fallback_char;
  target->EllipsisChar = ellipsis_char;
  return merged;
}

// The candidate's face from `data` (owned by the atlas from here on), merged behind `target`
// at the size that matches their ems.
ImFontConfig merged_source(const platform::FontFace& face, const FontFaceInfo& info, ImFont* target, void* data,
                           std::uint64_t size) {
  ImFontConfig source;
  source.FontData = data;
  source.FontDataSize = static_cast<int>(size);
  source.FontDataOwnedByAtlas = true;
  source.FontNo = static_cast<ImU32>(face.index);
  source.MergeMode = true;
  source.DstFont = target;
  const float own_size = target->Sources.Size > 0 ? target->Sources[0]->SizePixels : 0.0f;
  source.SizePixels = own_size * size_ratio(target, info);
  std::snprintf(source.Name, sizeof(source.Name), "%s", platform::utf8_from_path(face.file.filename()).c_str());
  return source;
}

}  // namespace

std::string font_language(Script script, std::span<const SystemLocale> preferred) {
  switch (script) {
    case Script::kKana: return "ja";
    case Script::kHangul: return "ko";
    case Script::kBopomofo: return "zh-tw";
    case Script::kHan:
      for (const SystemLocale& locale : preferred) {
        std::string tag = east_asian_font_tag(locale);
        if (!tag.empty()) return tag;
      }
      break;
    case Script::kOther: break;
  }
  return preferred.empty() ? std::string() : lower(preferred.front().language);
}

struct FallbackFonts::Candidate {
  platform::FontFace face;  // its index resolved
  FontFaceInfo info;
};

FallbackFonts::FallbackFonts() : finder_(platform::fonts_for) {}

// Asked afresh at each search (they are rare): the player may have chosen another language.
std::vector<SystemLocale> FallbackFonts::preferred_locales() const {
  return locales_ ? *locales_ : preferred_locales_now(language_code_);
}

void FallbackFonts::need(std::string_view text) {
  if (is_ascii(text)) return;
  ImFont* font = ImGui::GetFont();
  if (!font) return;
  if (checked_.size() >= kMostCheckedTexts) checked_.clear();
  if (!checked_.insert(text_key(font, text)).second) return;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (!platform::next_code_point(text, i, cp) || cp < 0x80 || platform::is_control(cp)) continue;
    // Beyond what the library's characters hold (emoji, with 16-bit characters) nothing can
    // be drawn but the replacement glyph.
    if (cp > IM_UNICODE_CODEPOINT_MAX || unavailable_.contains(cp)) continue;
    if (!font->IsGlyphInFont(static_cast<ImWchar>(cp))) pending_[font].insert(cp);
  }
}

std::optional<FallbackFonts::Candidate> FallbackFonts::check(const platform::FontFace& face) {
  if (refused_.contains(face.file)) return std::nullopt;
  const platform::FileReader reader(face.file);
  if (reader.is_open() && reader.size() <= kMostFontBytes) {
    const FontBytes bytes = file_bytes(reader);
    const int index = face.index >= 0 ? face.index : face_of_family(bytes, face.family);
    std::optional<FontFaceInfo> info = read_font_face(bytes, index);
    if (info) return Candidate{{face.file, index, info->family}, std::move(*info)};
  }
  refused_.insert(face.file);
  return std::nullopt;
}

void FallbackFonts::give_up_on(char32_t cp) {
  unavailable_.insert(cp);
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->second.erase(cp);
    it = it->second.empty() ? pending_.erase(it) : std::next(it);
  }
}

void FallbackFonts::forget_drawn() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    ImFont* font = it->first;
    std::erase_if(it->second, [font](char32_t cp) { return font->IsGlyphInFont(static_cast<ImWchar>(cp)); });
    it = it->second.empty() ? pending_.erase(it) : std::next(it);
  }
}

void FallbackFonts::load_pending() {
  // A font merged for some characters often has others that waited too.
  forget_drawn();
  if (pending_.empty()) return;
  // One search per script: the characters of the script of the first one waiting, whichever
  // font waits for them.
  const Script script = script_of(*pending_.begin()->second.begin());
  std::set<char32_t> wanted;
  for (const auto& [font, cps] : pending_) {
    for (const char32_t cp : cps) {
      if (script_of(cp) == script) wanted.insert(cp);
    }
  }
  const std::vector<char32_t> asked(wanted.begin(), wanted.end());
  const std::vector<platform::FontFace> found = finder_(asked, font_language(script, preferred_locales()));

  // Each character goes to the first font that draws it; the first font that draws any is
  // loaded now, the others on later calls.
  std::optional<Candidate> first;
  std::set<char32_t> drawn_by_first;
  for (std::size_t i = 0; i < found.size() && i < kMostCandidates && !wanted.empty(); ++i) {
    std::optional<Candidate> candidate = check(found[i]);
    if (!candidate) continue;
    std::set<char32_t> drawn;
    for (const char32_t cp : wanted) {
      if (candidate->info.characters.has(cp)) drawn.insert(cp);
    }
    for (const char32_t cp : drawn) wanted.erase(cp);
    if (!first && !drawn.empty()) {
      first = std::move(candidate);
      drawn_by_first = std::move(drawn);
    }
  }
  for (const char32_t cp : wanted) give_up_on(cp);
  if (first) merge(*first, drawn_by_first);
}

void FallbackFonts::merge(const Candidate& candidate, const std::set<char32_t>& drawn) {
  // The fonts waiting for these characters; where this face is merged already, it does not
  // draw them after all, and nothing else will.
  auto loaded = std::find_if(loaded_.begin(), loaded_.end(), [&](const Loaded& l) {
    return l.face.file == candidate.face.file && l.face.index == candidate.face.index;
  });
  std::vector<ImFont*> targets;
  for (auto& [font, cps] : pending_) {
    const bool waits = std::any_of(drawn.begin(), drawn.end(), [&](char32_t cp) { return cps.contains(cp); });
    const bool behind = loaded != loaded_.end() &&
                        std::find(loaded->behind.begin(), loaded->behind.end(), font) != loaded->behind.end();
    if (waits && !behind) targets.push_back(font);
  }
  if (targets.empty()) {
    for (const char32_t cp : drawn) give_up_on(cp);
    return;
  }

  // Read whole once, and checked again as read: the file may have changed since it was looked
  // into. The atlas owns one copy per font it is merged behind.
  const platform::FileReader reader(candidate.face.file);
  const std::uint64_t size = reader.size();
  const bool sized = reader.is_open() && size > 0 && size <= kMostFontBytes;
  void* data = sized ? IM_ALLOC(static_cast<std::size_t>(size)) : nullptr;
  const bool read = data && reader.read(0, data, static_cast<std::size_t>(size)) &&
                    read_font_face(FontBytes::in_memory(data, static_cast<std::size_t>(size)), candidate.face.index);
  if (!read) {
    if (data) IM_FREE(data);
    refused_.insert(candidate.face.file);
    return;  // the characters stay waiting, and the next search passes this file by
  }

  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // The last font first: the first takes the data read, once every other has its copy.
  for (std::size_t i = targets.size(); i-- > 0;) {
    ImFont* target = targets[i];
    void* own = data;
    if (i > 0) {
      own = IM_ALLOC(static_cast<std::size_t>(size));
      std::memcpy(own, data, static_cast<std::size_t>(size));
    }
    if (add_behind(atlas, target, merged_source(candidate.face, candidate.info, target, own, size))) {
      if (loaded == loaded_.end()) loaded = loaded_.insert(loaded_.end(), Loaded{candidate.face, {}});
      loaded->behind.push_back(target);
    } else {
      refused_.insert(candidate.face.file);  // the library could not read it after all
    }
    for (const char32_t cp : drawn) {
      auto waiting = pending_.find(target);
      if (waiting == pending_.end()) break;
      waiting->second.erase(cp);
      if (waiting->second.empty()) pending_.erase(waiting);
    }
  }
}
