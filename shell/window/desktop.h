// What the desktop does with the window: minimise it, bring it back, and tell whether anyone
// can see it. Tests stand in for a desktop that the headless video driver does not have.
#pragma once

#include <SDL3/SDL_video.h>

// Minimises the window (the minimise button; a game run's start). Null-safe.
void minimise_window(SDL_Window* window);
// Brings the window back to the front (any run's end): shows it first when the window manager
// unmapped it at iconify, then restores and raises it. Null-safe.
void bring_window_back(SDL_Window* window);

// The window's flags as SDL reports them, plus whatever a stand-in desktop adds.
SDL_WindowFlags window_flags(SDL_Window* window);

// Whether anyone can see the window: a minimised, hidden or fully covered window shows
// nothing, so its frames build and draw nothing either.
bool window_is_seen(SDL_Window* window);

// Lets a test see the two calls above on a video driver that can neither minimise nor
// restore: the watcher is told of each call before it goes to SDL. Null stops watching;
// returns the watcher it replaces.
enum class WindowChange { kMinimise, kBringBack };
using WindowWatcher = void (*)(WindowChange change, SDL_Window* window);
WindowWatcher set_window_watcher(WindowWatcher watcher);
// SDL's headless driver can hide a window but no window manager there minimises or covers it,
// so a test sets a stand-in that reports SDL_WINDOW_MINIMIZED, SDL_WINDOW_HIDDEN or
// SDL_WINDOW_OCCLUDED as a desktop would; frames go by these flags to decide whether anyone
// sees the window. Null (the default) leaves SDL's flags alone; returns the stand-in it replaces.
using DesktopFlags = SDL_WindowFlags (*)(SDL_Window* window);
DesktopFlags set_desktop_flags(DesktopFlags desktop);
