// The launcher's only door to the operating system. Everything above this header is plain,
// portable C++; the build picks platform_win32.cpp or platform_posix.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform {

// Line end that the platform's text-mode streams write: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Path <-> UTF-8 at the boundary to SDL and the GUI. Invalid UTF-8 never throws: the bytes that
// cannot be decoded become U+FFFD on Windows and are kept as they are elsewhere.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& path);

// Corner ellipse size for a client area `client_width` pixels wide: 28 at the design width
// of 1152, scaled with the width, never below 16.
int corner_ellipse(int client_width);

// Gives the borderless window its rounded corners where the platform has window regions
// (Windows). Elsewhere the window keeps square corners. Called once, right after creation.
void round_window_corners(SDL_Window* window);

}  // namespace platform
