// POSIX half of the platform layer.
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {

fs::path path_from_utf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string utf8_from_path(const fs::path& path) { return path.native(); }

void round_window_corners(SDL_Window*) {
  // X11 and Wayland windows get their shape from the compositor; nothing to do here.
}

}  // namespace platform
