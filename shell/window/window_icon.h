// The window's own icon, so that a task bar, a window list or a dock shows the launcher by its
// picture: the spark on its violet tile, the same picture as the Windows executable's icon and
// the Linux package's desktop entry.
#pragma once

#include "images/png.h"

struct SDL_Window;

// The icon's pixels, decoded from the PNG compiled into the program; empty when it does not
// decode.
KavriPng::Image window_icon_image();

// Gives `window` its icon through SDL, where the window does not take the executable's own
// (platform/window_icon.h). False when the video driver keeps no window icons (SDL's dummy
// driver) or the icon could not be made; the window works the same either way.
bool set_window_icon(SDL_Window* window);
