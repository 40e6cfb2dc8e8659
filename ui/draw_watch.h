// Lets a test see what a frame asks of the renderer. SDL's headless drivers draw, but nothing
// outside the renderer can tell how many clears, copies and presents a frame made, nor which
// texture went through the GUI's triangles rather than as one copy. The launcher tells the
// watcher of each such call just before making it, and once more when a present has returned
// (the moment a benchmark of input to screen stops its clock); with no watcher (always,
// outside tests) that is one null check per call.
#pragma once

struct SDL_Texture;

enum class DrawCall {
  kClear,      // the current render target cleared
  kCopy,       // `texture` copied as one rectangle
  kGeometry,   // one batch of GUI triangles, textured with `texture` (null: font or plain colour)
  kPresent,    // the frame shown
  kPresented,  // the present above returned: the renderer has done all the frame asked of it
};
using DrawWatcher = void (*)(DrawCall call, SDL_Texture* texture);

// Null stops watching; returns the watcher it replaces.
DrawWatcher set_draw_watcher(DrawWatcher watcher);

namespace draw_watch_detail {
extern DrawWatcher g_watcher;
}

// Whether anyone watches: for reports that take work to put together.
inline bool draw_is_watched() { return draw_watch_detail::g_watcher != nullptr; }

inline void tell_draw_watcher(DrawCall call, SDL_Texture* texture = nullptr) {
  if (draw_watch_detail::g_watcher) draw_watch_detail::g_watcher(call, texture);
}
