// The window's own controls around the tabs' content: the minimise and close buttons at the top
// right, the tab buttons along the bottom, and the footer beside them (the version, and how to
// use a connected pad).
#pragma once

#include <string>

#include "glimwick/version.h"

struct LauncherState;
struct Faces;
class Controllers;
struct ClosePrompt;
struct Stores;

// The version the footer shows and the executable carries (cmake/version.cmake).
inline constexpr const char* kVersion = kVersionText;

// What the chrome's buttons asked for this frame.
struct ChromeClicks {
  bool minimise = false;
  bool close = false;
  int tab = -1;  // the tab button clicked; -1: none
};

// The minimise and close buttons. They sit in a child window of their own, which the frame
// opens after the content area's place is taken (see frame.cpp).
ChromeClicks draw_window_buttons();

// The tab buttons for the three tabs, `current` shown as chosen, then the footer: the version,
// and the line on how to use a pad when `pads` has one.
int draw_tab_bar(int current, const Faces& faces, const Controllers& pads);

// One line on how to use the pad, in the first pad's own button names ("Cross: select ·
// Circle: back · L1/R1: tabs" on a PlayStation pad); empty without a pad.
std::string pad_hint(const Controllers& pads);
