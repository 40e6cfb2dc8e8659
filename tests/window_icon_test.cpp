// The window's icon as the program carries it: the picture the build rendered from
// assets/icon.svg, decoded by our PNG decoder. SDL's headless driver keeps no window icons, so
// the real-display tier checks that the launcher's window shows it (_NET_WM_ICON on X), on
// Linux and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "shell/window/window_icon.h"

namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

Rgba pixel_at(const KavriPng::Image& image, double fx, double fy) {
  const int x = static_cast<int>(fx * (image.w - 1) + 0.5);
  const int y = static_cast<int>(fy * (image.h - 1) + 0.5);
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, IsTheSparkOnItsTileAtTheSizeTheBuildRendered) {
  const KavriPng::Image icon = window_icon_image();
  ASSERT_EQ(icon.w, GLIMWICK_WINDOW_ICON_SIZE);
  ASSERT_EQ(icon.h, GLIMWICK_WINDOW_ICON_SIZE);

  enum class Looks { kClear, kWhite, kViolet };
  const struct {
    const char* where;
    double fx, fy;
    Looks looks;
  } points[] = {
      {"top left corner, outside the rounded tile", 0.0, 0.0, Looks::kClear},
      {"bottom right corner, outside the rounded tile", 1.0, 1.0, Looks::kClear},
      {"centre, the spark", 0.5, 0.5, Looks::kWhite},
      {"a point of the spark's upper arm", 0.5, 0.25, Looks::kWhite},
      {"the tile below and left of the spark", 0.22, 0.78, Looks::kViolet},
      {"the tile below and right of the spark", 0.78, 0.78, Looks::kViolet},
  };
  for (const auto& point : points) {
    const Rgba p = pixel_at(icon, point.fx, point.fy);
    switch (point.looks) {
      case Looks::kClear: EXPECT_EQ(p.a, 0) << point.where; break;
      case Looks::kWhite:
        EXPECT_EQ(p.a, 255) << point.where;
        EXPECT_GE(std::min({p.r, p.g, p.b}), 235) << point.where;
        break;
      case Looks::kViolet:
        EXPECT_EQ(p.a, 255) << point.where;
        EXPECT_GT(p.b, p.g + 40) << point.where;
        EXPECT_GT(p.r, p.g + 20) << point.where;
        break;
    }
  }
}

}  // namespace
