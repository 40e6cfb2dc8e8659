// The question before the launcher closes with changes its files could not take: closing
// drops them, so the user decides. A quit from the system itself (logout, shutdown, a
// terminate signal) never waits for an answer.
#pragma once

struct Stores;

// What the question keeps from frame to frame.
struct ClosePrompt {
  bool open = false;
  bool focus_default = false;  // the next frame puts the focus on "Keep open"
};

// The user asked to close (the close button, a close request from the task bar, Alt+F4): a
// key capture ends, every change gets a last save, and the launcher ends (`quit`) when nothing
// is left; else the question opens.
void ask_to_close(ClosePrompt& prompt, Stores& stores, bool& quit);

// The question, over everything, while it is open: "Close anyway" ends the launcher, "Keep
// open" (the default, also Escape and the pad's east button) goes back to it. It counts what
// the files still keep at each frame: once they have taken every change, the launcher closes
// as the user asked.
void draw_close_prompt(ClosePrompt& prompt, const Stores& stores, bool& quit);
