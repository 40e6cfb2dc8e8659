// The window, the GUI context, and the GUI frame laid out in design units and drawn at the
// display's scale.
#pragma once

#include <SDL3/SDL_video.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "fonts/faces.h"
#include "fonts/fallback_fonts.h"
#include "models/package/paths.h"
#include "shell/window/backdrop.h"
#include "shell/window/kept_frame.h"
#include "shell/window/pictures.h"
#include "shell/window/scale.h"
#include "ui/command_lists.h"

union SDL_Event;
struct SDL_Renderer;
struct ImDrawData;
struct ImFont;

// The window and everything drawn in it: renderer, fonts, pictures, and what is kept from one
// frame to the next to draw less.
struct LauncherWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  float scale = 1.0f;                             // device pixels per design unit the window is sized for
  std::optional<DesignPoint> pointer;             // where the mouse was last seen over the window
  Faces faces;                                    // regular, bold and large
  FallbackFonts fallback_fonts;                   // the system's fonts behind these, for characters they lack
  const Language* fonts_know_language = nullptr;  // whose texts the fallback fonts were told of
  Pictures pictures;
  Backdrop backdrop;       // the layers behind the GUI composed into one texture, made by the first frame
  KeptFrame kept_frame;    // the last picture drawn, shown again while nothing changes
  CommandLists gui_lists;  // the GUI's draw lists as the renderer backend takes them, reused
};

// Height of the strip at the top by which the window is dragged; follows the current tab.
extern std::atomic<int> g_drag_height;

// Creates the borderless window and its renderer, sized for the scale of the display it opens
// on; false when either cannot be made.
bool create_window(LauncherWindow& win);
// Everything after the window: rounded shape, hit test, GUI context, fonts, style, backends,
// pictures. Nothing here can fail the start-up.
void set_up_gui(LauncherWindow& win, const Paths& paths);
// Shuts the GUI backends and context down (SDL itself is shut down by the caller).
void shut_down_gui();

SDL_HitTestResult SDLCALL hit_test(SDL_Window* window, const SDL_Point* point, void* data);

// Takes the scale of the display the window is on now (after the display's scale changed, or
// the window moved to another display): new window size, same design layout.
void follow_display_scale(LauncherWindow& win);
// The same for a display that reports `reported_scale` and lets windows use `usable` pixels.
void apply_display_scale(LauncherWindow& win, float reported_scale, PixelSize usable);

// Mouse positions reach the GUI in design units: rewrites the window coordinates of a mouse
// event in place, and keeps where the pointer is over the window in `win.pointer` until it
// leaves. Other events are left alone.
void mouse_event_to_design_units(LauncherWindow& win, SDL_Event& event);
// Tells the GUI once more where the pointer is over the window, in design units. Called after the
// platform backend starts its frame, which may have told it in window coordinates.
void give_pointer_in_design_units(const LauncherWindow& win);
// Starts the backends' frame, laid out in design units and drawn at the window's real pixel
// size, so text is rasterised for the display rather than stretched. The GUI's own frame
// (ImGui::NewFrame) comes after, once the pads have told it what they hold.
void begin_backend_frame(LauncherWindow& win);
// Draws the GUI's draw data scaled to the renderer's output.
void render_gui(LauncherWindow& win);
