// Where the launcher's window takes its icon from.
#pragma once

namespace platform {

// On Windows the executable carries the icon in every size (cmake/windows_resources.cmake) and
// SDL registers the window class with it, so Windows draws each size the task bar, Alt+Tab and
// the window lists ask for from the icon itself; a picture of one size set on the window would
// replace it, scaled down to each. Elsewhere the window is handed its picture
// (shell/window/window_icon.h).
#ifdef _WIN32
inline constexpr bool kWindowIconFromExecutable = true;
#else
inline constexpr bool kWindowIconFromExecutable = false;
#endif

}  // namespace platform
