// Placeholder until the CONTROLS tab lands.
#include "launcher/tabs.h"

void draw_controls_tab(LauncherState&) {}
