// Platform code that is the same everywhere; kept here so both platform files stay small.
#include "platform/platform.h"

#include <system_error>

namespace platform {

int corner_ellipse(int client_width) {
  constexpr int kDesignWidth = 1152;
  constexpr int kDesignCorner = 28;
  constexpr int kSmallestCorner = 16;
  const int corner = client_width * kDesignCorner / kDesignWidth;
  return corner < kSmallestCorner + 1 ? kSmallestCorner : corner;
}

// Replacing the link's end, not the link, keeps a settings file that the user linked elsewhere
// where the user put it.
std::filesystem::path final_target(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  constexpr int kMostHops = 40;  // a loop of links ends somewhere
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < kMostHops && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

}  // namespace platform
