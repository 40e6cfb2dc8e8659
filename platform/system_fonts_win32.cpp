// Windows: the fonts every Windows 10 and 11 edition ships, found in the system fonts folder.
// Windows links the same files behind Segoe UI for the characters it lacks, Japanese first
// when the user prefers no East Asian language; the launcher follows that order.
#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "platform/platform.h"
#include "platform/system_fonts.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct ShippedFont {
  const wchar_t* file;
  const char* family;  // the face of a collection meant: the UI face where there is one
};

enum Group { kJapanese, kSimplified, kTraditional, kKorean, kGroups };

// Yu Gothic UI lives in YuGothM.ttc (Regular) and YuGothR.ttc (Semilight); the older Meiryo UI
// and MS UI Gothic stay for systems where Yu Gothic was removed.
constexpr ShippedFont kJapaneseFonts[] = {
    {L"YuGothM.ttc", "Yu Gothic UI"},
    {L"YuGothR.ttc", "Yu Gothic UI"},
    {L"meiryo.ttc", "Meiryo UI"},
    {L"msgothic.ttc", "MS UI Gothic"},
};
constexpr ShippedFont kSimplifiedFonts[] = {{L"msyh.ttc", "Microsoft YaHei UI"}};
constexpr ShippedFont kTraditionalFonts[] = {{L"msjh.ttc", "Microsoft JhengHei UI"}};
constexpr ShippedFont kKoreanFonts[] = {{L"malgun.ttf", "Malgun Gothic"}};
// Symbols, then the scripts of South Asia and of South-East Asia.
constexpr ShippedFont kOtherFonts[] = {
    {L"seguisym.ttf", "Segoe UI Symbol"},
    {L"Nirmala.ttf", "Nirmala UI"},
    {L"LeelawUI.ttf", "Leelawadee UI"},
};

std::span<const ShippedFont> group_fonts(Group group) {
  switch (group) {
    case kJapanese: return kJapaneseFonts;
    case kSimplified: return kSimplifiedFonts;
    case kTraditional: return kTraditionalFonts;
    case kKorean: return kKoreanFonts;
    default: return {};
  }
}

// The East Asian groups in the order the language tag wants them (the tags the fonts' caller
// makes of the user's languages: "ja", "ko", "zh-cn", "zh-tw", "zh-hk", "zh-mo"); false for any
// other tag, when Windows' own order (Japanese, Simplified, Traditional, Korean) serves.
bool east_asian_order(std::string_view language, std::array<Group, kGroups>& order) {
  struct TagOrder {
    std::string_view tag;
    std::array<Group, kGroups> order;
  };
  static constexpr TagOrder kOrders[] = {
      {"ja", {kJapanese, kSimplified, kTraditional, kKorean}},
      {"ko", {kKorean, kJapanese, kSimplified, kTraditional}},
      {"zh-cn", {kSimplified, kTraditional, kJapanese, kKorean}},
      {"zh-tw", {kTraditional, kSimplified, kJapanese, kKorean}},
      {"zh-hk", {kTraditional, kSimplified, kJapanese, kKorean}},
      {"zh-mo", {kTraditional, kSimplified, kJapanese, kKorean}},
  };
  for (const TagOrder& known : kOrders) {
    if (known.tag == language) {
      order = known.order;
      return true;
    }
  }
  order = {kJapanese, kSimplified, kTraditional, kKorean};
  return false;
}

void add_present(const fs::path& folder, std::span<const ShippedFont> fonts, std::vector<FontFace>& out) {
  for (const ShippedFont& font : fonts) {
    fs::path file = folder / font.file;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) out.push_back({std::move(file), -1, font.family});
  }
}

}  // namespace

std::vector<FontFace> fonts_for(std::span<const char32_t> code_points, std::string_view language) {
  std::vector<FontFace> fonts;
  const std::optional<fs::path> windir = environment_path("WINDIR");
  if (code_points.empty() || !windir) return fonts;
  const fs::path folder = *windir / "Fonts";
  std::array<Group, kGroups> order{};
  // Without an East Asian language the characters are more likely symbols or of another script
  // than Han, and the East Asian fonts' own symbols are drawn for wide text.
  const bool east_asian = east_asian_order(language, order);
  if (!east_asian) add_present(folder, kOtherFonts, fonts);
  for (const Group group : order) add_present(folder, group_fonts(group), fonts);
  if (east_asian) add_present(folder, kOtherFonts, fonts);
  return fonts;
}

}  // namespace platform
