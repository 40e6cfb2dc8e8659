// Platform code that is the same everywhere; kept here so both platform files stay small.
#include "platform/platform.h"

namespace platform {

int corner_ellipse(int client_width) {
  constexpr int kDesignWidth = 1152;
  constexpr int kDesignCorner = 28;
  constexpr int kSmallestCorner = 16;
  const int corner = client_width * kDesignCorner / kDesignWidth;
  return corner < kSmallestCorner + 1 ? kSmallestCorner : corner;
}

}  // namespace platform
