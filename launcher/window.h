// The window, the GUI context, and the GUI frame laid out in design units and drawn at the
// display's scale.
#pragma once

#include <SDL3/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "launcher/scale.h"
#include "launcher/state.h"

union SDL_Event;
struct ImDrawData;

// Height of the strip at the top by which the window is dragged; follows the current tab.
extern std::atomic<int> g_drag_height;

// Creates the borderless window and its renderer, sized for the scale of the display it opens
// on; false when either cannot be made.
bool create_window(LauncherState& state);
// Everything after the window: rounded shape, hit test, GUI context, fonts, style, backends,
// textures. Nothing here can fail the start-up.
void set_up_gui(LauncherState& state);
// Shuts the GUI backends and context down (SDL itself is shut down by the caller).
void shut_down_gui();

// Minimises the window (the minimise button; a game run's start). Null-safe.
void minimise_window(SDL_Window* window);
// Brings the window back to the front (any run's end): shows it first when the window manager
// unmapped it at iconify, then restores and raises it. Null-safe.
void bring_window_back(SDL_Window* window);

// Lets a test see the two calls above on a video driver that can neither minimise nor
// restore: the watcher is told of each call before it goes to SDL. Null stops watching;
// returns the watcher it replaces.
enum class WindowChange { kMinimise, kBringBack };
using WindowWatcher = void (*)(WindowChange change, SDL_Window* window);
WindowWatcher set_window_watcher(WindowWatcher watcher);

// The window's flags as SDL reports them, plus whatever a stand-in desktop adds. SDL's headless
// driver can hide a window but no window manager there minimises or covers it, so a test sets
// a stand-in that reports SDL_WINDOW_MINIMIZED, SDL_WINDOW_HIDDEN or SDL_WINDOW_OCCLUDED as a
// desktop would; frames go by these flags to decide whether anyone sees the window. Null (the
// default) leaves SDL's flags alone; returns the stand-in it replaces.
using DesktopFlags = SDL_WindowFlags (*)(SDL_Window* window);
DesktopFlags set_desktop_flags(DesktopFlags desktop);
SDL_WindowFlags window_flags(SDL_Window* window);

SDL_HitTestResult SDLCALL hit_test(SDL_Window* window, const SDL_Point* point, void* data);

// Takes the scale of the display the window is on now (after the display's scale changed, or
// the window moved to another display): new window size, same design layout.
void follow_display_scale(LauncherState& state);
// The same for a display that reports `reported_scale` and lets windows use `usable` pixels.
void apply_display_scale(LauncherState& state, float reported_scale, PixelSize usable);

// Mouse positions reach the GUI in design units: rewrites the window coordinates of a mouse
// event in place, and keeps where the pointer is over the window in `state.pointer` until it
// leaves. Other events are left alone.
void mouse_event_to_design_units(LauncherState& state, SDL_Event& event);
// Tells the GUI once more where the pointer is over the window, in design units. Called after the
// platform backend starts its frame, which may have told it in window coordinates.
void give_pointer_in_design_units(const LauncherState& state);
// Starts a GUI frame (both backends, then Dear ImGui) laid out in design units and drawn at
// the window's real pixel size, so text is rasterised for the display rather than stretched.
void begin_gui_frame(LauncherState& state);
// Draws the GUI's draw data scaled to the renderer's output.
void render_gui(SDL_Renderer* renderer);
// Draws any draw data laid out in design units, scaled by its framebuffer scale.
void render_draw_data(SDL_Renderer* renderer, ImDrawData& data);

// The shade veil: 384 x 216 RGBA pixels, most opaque at the bottom-left corner.
inline constexpr int kShadeWidth = 384;
inline constexpr int kShadeHeight = 216;
std::vector<std::uint8_t> shade_pixels();

// Font files tried for the regular and the bold faces, best first.
struct FontCandidates {
  std::vector<std::filesystem::path> regular;
  std::vector<std::filesystem::path> bold;
};
// `windir` is the Windows directory, when the system has one.
FontCandidates font_candidates(const std::optional<std::filesystem::path>& windir,
                               const std::filesystem::path& launcher_dir);
