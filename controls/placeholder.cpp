// Placeholder until the controls editor lands.
#include "controls/panel.h"
#include "launcher/tabs.h"

namespace KavriControls {
void Panel::Load() {}
bool Panel::OnKey(SDL_Scancode) { return false; }
}  // namespace KavriControls

void draw_controls_tab(LauncherState&) {}
