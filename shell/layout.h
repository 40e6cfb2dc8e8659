// Where the window's parts lie, in design units (the window is 1152 x 648 of them): the tabs'
// content areas, the window buttons, the tab bar, and the strip the window is dragged by. The
// frame opens the current tab's body in its area; the backdrop lays what never changes on the
// CONTROLS tab (its panel and the controller picture) into the same place.
#pragma once

#include <imgui.h>

inline constexpr ImVec2 kHomeContentPos{36, 188};  // LAUNCHER and OPTIONS
inline constexpr ImVec2 kHomeContentSize{452, 364};
inline constexpr ImVec2 kControlsContentPos{20, 16};
inline constexpr ImVec2 kControlsContentSize{1112, 542};

// The minimise and close buttons, side by side at the top right.
inline constexpr ImVec2 kWindowButtonsPos{1038, 18};
inline constexpr ImVec2 kWindowButtonSize{40, 34};
inline constexpr float kWindowButtonGap = 10;

// The tab buttons along the bottom, then the footer on the same line.
inline constexpr ImVec2 kTabBarPos{36, 574};
inline constexpr ImVec2 kTabButtonSize{140, 46};
inline constexpr float kTabButtonGap = 12;
inline constexpr float kFooterGap = 18;

// The strip at the top by which the window is dragged, as high as the tab leaves free: the
// logo's band on LAUNCHER and OPTIONS, a thin edge above the CONTROLS panel. It ends left of
// the window buttons (kDragStripRight, scale.h).
inline constexpr int kHomeDragHeight = 64;
inline constexpr int kControlsDragHeight = 12;
