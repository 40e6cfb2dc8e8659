// The font files of the launcher's three faces: the system's own where it has them, else the
// one the package carries.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "fonts/faces.h"

// Font files tried for the regular and the bold faces, best first.
struct FontCandidates {
  std::vector<std::filesystem::path> regular;
  std::vector<std::filesystem::path> bold;
};
// `windir` is the Windows directory, when the system has one; `fallback_font` the font file the
// package carries.
FontCandidates font_candidates(const std::optional<std::filesystem::path>& windir,
                               const std::filesystem::path& fallback_font);

// Loads the faces into the current GUI context's atlas from the first candidates that load;
// with no regular face, the library's own default font serves.
Faces load_fonts(const std::filesystem::path& fallback_font);
