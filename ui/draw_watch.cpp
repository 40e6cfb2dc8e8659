/*
 * Keeps the one draw watcher that tell_draw_watcher calls, swapped through set_draw_watcher.
 */
#include "ui/draw_watch.h"

namespace draw_watch_detail {
DrawWatcher g_watcher = nullptr;
}

DrawWatcher set_draw_watcher(DrawWatcher watcher) {
  const DrawWatcher previous = draw_watch_detail::g_watcher;
  draw_watch_detail::g_watcher = watcher;
  return previous;
}
