#include "shell/window/desktop.h"

#include <SDL3/SDL.h>

namespace {

WindowWatcher g_window_watcher = nullptr;
DesktopFlags g_desktop_flags = nullptr;

}  // namespace

void minimise_window(SDL_Window* window) {
  if (g_window_watcher) g_window_watcher(WindowChange::kMinimise, window);
  if (window) SDL_MinimizeWindow(window);
}

void bring_window_back(SDL_Window* window) {
  if (g_window_watcher) g_window_watcher(WindowChange::kBringBack, window);
  if (!window) return;
  // An X11 window manager unmaps a window it iconifies, and SDL then counts the window as
  // hidden; restoring a hidden window only notes the wish for when it is shown again. Showing
  // it first maps it, and the restore and raise then act on a visible window.
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window);
  SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

DesktopFlags set_desktop_flags(DesktopFlags desktop) {
  const DesktopFlags previous = g_desktop_flags;
  g_desktop_flags = desktop;
  return previous;
}

SDL_WindowFlags window_flags(SDL_Window* window) {
  const SDL_WindowFlags own = SDL_GetWindowFlags(window);
  return g_desktop_flags ? own | g_desktop_flags(window) : own;
}

WindowWatcher set_window_watcher(WindowWatcher watcher) {
  const WindowWatcher previous = g_window_watcher;
  g_window_watcher = watcher;
  return previous;
}

bool window_is_seen(SDL_Window* window) {
  constexpr SDL_WindowFlags kUnseen = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_OCCLUDED;
  return window && (window_flags(window) & kUnseen) == 0;
}
