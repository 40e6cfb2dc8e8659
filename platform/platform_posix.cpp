// POSIX half of the platform layer.
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {

std::optional<fs::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

void round_window_corners(SDL_Window*) {
  // X11 and Wayland windows get their shape from the compositor; nothing to do here.
}

}  // namespace platform
