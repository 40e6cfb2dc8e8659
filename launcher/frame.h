// One frame of the launcher, and the loop that runs frames until the user quits.
#pragma once

struct LauncherState;

// Events, background checks, the GUI, and drawing; everything but the pacing sleep. While the
// window is minimised, hidden or covered, only the events and the background checks.
void frame(LauncherState& state);
// Frames, 16 ms apart, until `quit` is set.
void run_frame_loop(LauncherState& state);
