// The question before the launcher closes with changes its files could not take: closing
// drops them, so the user decides. A quit from the system itself (logout, shutdown, a
// terminate signal) never waits for an answer.
#pragma once

#include <string>

struct LauncherState;

// What the question keeps from frame to frame.
struct ClosePrompt {
  bool open = false;
  std::string question;  // "N changes to FILE could not be saved."
  bool focus_default = false;  // the next frame puts the focus on "Keep open"
};

// The user asked to close (the close button, a close request from the task bar, Alt+F4): a
// last save of every change; the launcher ends when nothing is left, else the question opens.
void ask_to_close(LauncherState& s);

// The question, over everything, while it is open: "Close anyway" ends the launcher, "Keep
// open" (the default, also Escape and the pad's east button) goes back to it.
void draw_close_prompt(LauncherState& s);
