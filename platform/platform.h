// The launcher's only door to the operating system. Everything above this header is plain,
// portable C++; the build picks platform_win32.cpp or platform_posix.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"  // every caller of this layer converts paths at its boundary

struct SDL_Window;

namespace platform {

// Line end that the platform's text-mode streams write: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// The directory named by the environment variable `name`, or none when the variable is unset
// or empty. Windows matches the name without regard to case, as the system itself does: it
// spells "WINDIR" as "windir", and a case-sensitive lookup would never find it.
std::optional<std::filesystem::path> environment_path(const char* name);

// Corner ellipse size for a client area `client_width` pixels wide: 28 at the design width
// of 1152, scaled with the width, never below 16.
int corner_ellipse(int client_width);

// Gives the borderless window its rounded corners where the platform has window regions
// (Windows). Elsewhere the window keeps square corners. Called once, right after creation.
void round_window_corners(SDL_Window* window);

}  // namespace platform
