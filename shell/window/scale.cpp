#include "shell/window/scale.h"

#include <algorithm>
#include <cmath>

float sane_scale(float reported) {
  if (!(reported > 0.0f) || reported > kLargestDisplayScale) return 1.0f;  // NaN fails the first test
  return std::max(reported, 1.0f);
}

PixelSize window_size_for(float scale) {
  const double s = scale;
  return {static_cast<int>(std::lround(kDesignWidth * s)), static_cast<int>(std::lround(kDesignHeight * s))};
}

float fitting_scale(float reported, PixelSize usable) {
  const float wanted = sane_scale(reported);
  if (usable.w <= 0 || usable.h <= 0) return wanted;
  // The window fits while both sides do; rounding a size at most `usable` long never
  // rounds past it, as the usable sides are whole pixels.
  const double largest =
      std::min(static_cast<double>(usable.w) / kDesignWidth, static_cast<double>(usable.h) / kDesignHeight);
  return std::max(1.0f, std::min(wanted, static_cast<float>(largest)));
}

float to_design_units(float window_coord, int window_extent, int design_extent) {
  if (window_extent <= 0 || window_extent == design_extent) return window_coord;
  // Multiply first: at whole-pixel points this lands exactly on design edges (1290 -> 1032 at 125 %).
  return static_cast<float>(static_cast<double>(window_coord) * design_extent / window_extent);
}

float to_window_units(float design_coord, int window_extent, int design_extent) {
  if (window_extent <= 0 || window_extent == design_extent) return design_coord;
  return static_cast<float>(static_cast<double>(design_coord) * window_extent / design_extent);
}

ScalePair framebuffer_scale(PixelSize output) {
  if (output.w <= 0 || output.h <= 0) return {};
  return {static_cast<float>(output.w) / kDesignWidth, static_cast<float>(output.h) / kDesignHeight};
}

bool in_drag_strip(float x, float y, PixelSize window, int strip_height) {
  return to_design_units(y, window.h, kDesignHeight) < static_cast<float>(strip_height) &&
         to_design_units(x, window.w, kDesignWidth) < static_cast<float>(kDragStripRight);
}
