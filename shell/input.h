// Input routing: where each event and each pad press goes. A key a waiting binding takes never
// reaches the GUI; nothing held or pressed while the game had the screen acts here; Ctrl+Tab
// and the pad's shoulder buttons switch the launcher's tabs; the rest goes to the GUI, with
// mouse positions in design units.
#pragma once

struct LauncherState;

// Every pending SDL event, before the GUI frame.
void poll_events(LauncherState& s);

// The pads, once a frame: nothing while a game runs or while the gate after a run is closed.
void take_controller_input(LauncherState& s);

// Tells the GUI which of its navigation buttons the pads hold, and whether a gamepad is there.
// After the platform backend starts its frame.
void feed_pads_to_gui(const LauncherState& s);

// Shows `tab` from the next frame on and ends any key capture, as a tab button does. With
// `focus_first_control`, the keyboard and pad focus goes to the tab's first control (tabs
// switched from the keyboard or a pad).
void switch_tab(LauncherState& s, int tab, bool focus_first_control);

// Whether any key of the keyboard is down.
bool any_key_held();
