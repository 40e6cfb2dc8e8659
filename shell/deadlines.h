// How the frame loop waits between frames: at the frame pace while anything moves, else in
// SDL's event wait until an event or the nearest moment one of the launcher's owners needs a
// frame (each says when: the stores, the bindings file, the game folder, the folder dialog,
// the input gate, the fallback fonts, the OPTIONS tab's file, the shader cache).
#pragma once

#include <cstdint>

struct LauncherState;

// The nearest moment an owner needs a frame, after a frame that began at `start_ns`; -1: none.
std::int64_t nearest_need_ns(const LauncherState& s, bool seen, std::int64_t start_ns, std::int64_t now_ns);

// After a frame that began at `start_ns`: sleeps at the frame pace while something moves, or
// waits for an event or the nearest need while nothing does.
void wait_for_next_frame(LauncherState& s, std::int64_t start_ns);
