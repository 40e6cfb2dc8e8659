// Where the tabs' content areas lie in the window, in design units. The frame opens the current
// tab's body there; the backdrop lays what never changes on the CONTROLS tab (its panel and the
// controller picture) into the same place.
#pragma once

#include <imgui.h>

inline constexpr ImVec2 kHomeContentPos{36, 188};  // LAUNCHER and OPTIONS
inline constexpr ImVec2 kHomeContentSize{452, 364};
inline constexpr ImVec2 kControlsContentPos{20, 16};
inline constexpr ImVec2 kControlsContentSize{1112, 542};
