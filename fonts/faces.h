// The launcher's three font faces, and the pixel size each is drawn at.
#pragma once

#include <imgui.h>

inline constexpr float kRegularFontPx = 17.0f;  // everything by default
inline constexpr float kBoldFontPx = 18.0f;     // tab buttons, "Install Volume Keys..."
inline constexpr float kLargeFontPx = 28.0f;    // PLAY

// The faces as loaded; each is none when no file could be loaded (then the current font goes on).
struct Faces {
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
  ImFont* large = nullptr;
};

// Draws in `font` at `size_px` for as long as it lives. A face that failed to load is none, and
// then the current font goes on.
class FontScope {
 public:
  FontScope(ImFont* font, float size_px) : pushed_(font != nullptr) {
    if (pushed_) ImGui::PushFont(font, size_px);
  }
  ~FontScope() {
    if (pushed_) ImGui::PopFont();
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  bool pushed_;
};
