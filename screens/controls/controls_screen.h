// The CONTROLS tab's body, drawn inside the content area the frame loop opens for it: the
// captions over the controller picture, the reset row, the status line and the side list; with
// no picture, the plain list of everything.
#pragma once

namespace KavriControls {
class Panel;
}
class FallbackFonts;

// `focus_first_control`: this frame, put the keyboard and pad focus on the first control.
// `fonts` is told the marks the combos may show.
void draw_controls_tab(KavriControls::Panel& panel, bool has_picture, bool focus_first_control, FallbackFonts& fonts);
