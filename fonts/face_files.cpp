/*
 * Chooses and loads the launcher's font files. font_candidates lists, for the regular and bold
 * faces, the system Fonts folder's file when a Windows directory is known, then the packaged
 * fallback. load_fonts walks each list in order, skips paths that are not regular files, and stops
 * at the first file that loads. The large face is read from the same file as the bold one.
 */
#include "fonts/face_files.h"

#include <imgui.h>

#include <string>
#include <system_error>

#include "fonts/faces.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

bool is_existing_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

FontCandidates font_candidates(const std::optional<fs::path>& windir, const fs::path& fallback_font) {
  FontCandidates fonts;
  if (windir) {
    const fs::path system_fonts = *windir / "Fonts";
    fonts.regular.push_back(system_fonts / "segoeui.ttf");
    fonts.bold.push_back(system_fonts / "segoeuib.ttf");
  }
  fonts.regular.push_back(fallback_font);
  fonts.bold.push_back(fallback_font);
  return fonts;
}

Faces load_fonts(const fs::path& fallback_font) {
  Faces loaded;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const FontCandidates fonts = font_candidates(platform::environment_path("WINDIR"), fallback_font);

  for (const fs::path& file : fonts.regular) {
    if (!is_existing_file(file)) continue;
    loaded.regular = atlas->AddFontFromFileTTF(platform::utf8_from_path(file).c_str(), kRegularFontPx);
    if (loaded.regular) break;
  }
  for (const fs::path& file : fonts.bold) {
    if (!is_existing_file(file)) continue;
    const std::string utf8 = platform::utf8_from_path(file);
    loaded.bold = atlas->AddFontFromFileTTF(utf8.c_str(), kBoldFontPx);
    loaded.large = atlas->AddFontFromFileTTF(utf8.c_str(), kLargeFontPx);
    // A bold file counts only when both sizes load; otherwise the next file's results replace
    // both.
    if (loaded.bold && loaded.large) break;
  }
  if (!loaded.regular) atlas->AddFontDefault();
  return loaded;
}
