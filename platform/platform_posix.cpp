// POSIX half of the platform layer.
#include "platform/platform.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace fs = std::filesystem;

namespace platform {

std::optional<fs::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

void prefer_large_pages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes) / page * page;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint only
#else
  (void)data;
  (void)bytes;
#endif
}

void round_window_corners(SDL_Window*) {
  // X11 and Wayland windows get their shape from the compositor; nothing to do here.
}

}  // namespace platform
