// How big one design unit is on the user's display, and the arithmetic that follows from it.
// Every GUI position and size is written in design units (the window is 1152 x 648 of them);
// on a display scaled to 200 % one design unit is two device pixels. Pure functions only: the
// window layer asks SDL for the numbers and applies the answers.
#pragma once

inline constexpr int kDesignWidth = 1152;
inline constexpr int kDesignHeight = 648;

// Scales SDL may report beyond this are taken for garbage, not for a real display.
inline constexpr float kLargestDisplayScale = 4.0f;

// Points right of this never drag the window: the minimise button starts at x 1038
// (kWindowButtonsPos, layout.h).
inline constexpr int kDragStripRight = 1032;

struct PixelSize {
  int w = 0, h = 0;
  bool operator==(const PixelSize&) const = default;
};

struct ScalePair {
  float x = 1.0f, y = 1.0f;
};

// A point in design units.
struct DesignPoint {
  float x = 0, y = 0;
};

// The display's scale as the launcher uses it: what SDL reported, or 1 when that is no scale
// at all (0, negative, NaN, above kLargestDisplayScale). Never below 1: the design is the
// smallest the launcher is ever drawn.
float sane_scale(float reported);

// The window's size in device pixels at `scale` device pixels per design unit, rounded to
// whole pixels.
PixelSize window_size_for(float scale);

// The scale the window takes on a display that reports `reported` and lets windows use
// `usable` pixels: the sane reported scale when the window fits, else the largest scale that
// fits, never below 1 (a display too small even for the design keeps the design size). An
// unknown usable area (either side 0 or less) sets no limit.
float fitting_scale(float reported, PixelSize usable);

// A window coordinate (as SDL reports mouse and hit-test points) in design units, for a window
// `window_extent` coordinates long on the axis whose design length is `design_extent`. A
// window of no size leaves the coordinate as it is.
float to_design_units(float window_coord, int window_extent, int design_extent);
// The inverse: where a design coordinate lies in the window.
float to_window_units(float design_coord, int window_extent, int design_extent);

// Device pixels per design unit on each axis for a renderer output of `output` pixels; 1 when
// the output has no size (minimised, or the query failed).
ScalePair framebuffer_scale(PixelSize output);

// True when the window point (`x`, `y`), in window coordinates of a window `window` large,
// lies on the strip that drags the window: above `strip_height` design units and left of
// kDragStripRight.
bool in_drag_strip(float x, float y, PixelSize window, int strip_height);
