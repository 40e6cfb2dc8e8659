// Placeholder until the OPTIONS tab lands.
#include "launcher/tabs.h"

void draw_options_tab(LauncherState&) {}
