// Placeholder until the LAUNCHER tab lands.
#include "launcher/state.h"
#include "launcher/tabs.h"
#include "launcher/volume_keys.h"

void take_folder_answer(LauncherState&) {}
void check_child(LauncherState&) {}
void draw_launcher_tab(LauncherState&) {}
int installed_keys(const std::filesystem::path&) { return 0; }
namespace platform {
void release_child(Child) {}
}
