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

// Replaces `target`'s contents with `bytes` without ever leaving it half written: the bytes go
// to a temporary file in the same directory, which is renamed over the target only once it is
// complete. A target that is a symbolic link is replaced at the link's end. If the temporary
// file cannot be written the target stays untouched and false is returned; if only the rename
// is refused (the file is held open elsewhere) the bytes are written in place instead, so the
// change is not lost. Missing parent directories are created first.
bool replace_file(const std::filesystem::path& target, std::string_view bytes);

// The file a chain of symbolic links ends at (the path itself when it is no link). A dangling
// link resolves to the file it names.
std::filesystem::path final_target(const std::filesystem::path& path);

}  // namespace platform
