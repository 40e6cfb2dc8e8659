// One frame of the launcher, and the loop that runs frames until the user quits.
#pragma once

struct LauncherState;

// Events, background checks, the GUI, and drawing; everything but the pacing sleep. While the
// window is minimised, hidden or covered, only the events and the background checks.
void frame(LauncherState& state);
// Frames until `quit` is set: 16 ms apart while anything moves, and none while nothing can
// change (the loop sleeps in SDL's event wait until an event or its clocks' next deadline).
void run_frame_loop(LauncherState& state);
