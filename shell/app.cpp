#include "shell/app.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "models/loop/wake.h"
#include "models/package/paths.h"
#include "models/run/volume_keys.h"
#include "models/stores.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/frame.h"
#include "shell/state.h"
#include "shell/window/window.h"
#include "text/language.h"

namespace fs = std::filesystem;

bool start_up(LauncherState& s, const fs::path& package_root) {
  s.paths = derive_paths(package_root);
  s.stores.game_settings = Ini(settings_file(s.paths, kGameSettingsFile), kGameSettingsFile.rule);
  s.stores.game_settings.load();
  s.stores.controls.store = Ini(settings_file(s.paths, kMouseSettingsFile), kMouseSettingsFile.rule);
  s.stores.controls.Load();
  s.stores.launcher_settings = Ini(settings_file(s.paths, kLauncherSettingsFile), kLauncherSettingsFile.rule);
  s.stores.launcher_settings.load();
  // What saves killed in an earlier run left beside the files, once per start.
  for (const Ini* store : {&s.stores.game_settings, &s.stores.launcher_settings, &s.stores.controls.store}) {
    platform::remove_stale_temporaries(store->path);
  }
  // The player's choice, else the system's language; nothing is written until the player chooses.
  set_language(starting_language(s.stores.launcher_settings.str(kLanguageSettingKey, ""), system_locales()));
  read_game_folder(s.paths.game_folder_file, s.folder.game_folder);

  // A close request asks first when changes could not be saved (close_prompt.h): it must not
  // end the launcher by itself.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!create_window(s.win)) return false;
  start_waking();
  // Controllers are welcome but never needed: without the subsystem there are simply none.
  SDL_InitSubSystem(SDL_INIT_GAMEPAD);
  set_up_gui(s.win, s.paths);

  s.run.keys_found = installed_keys(s.paths.package_root);
  s.options.log_to_file = s.stores.launcher_settings.num("log_to_file", 1) != 0;
  return true;
}

void shut_down(LauncherState& s) {
  // A look at a folder that never answers keeps its thread; the launcher closes all the same.
  s.disk.abandon();
  stop_waking();
  flush_settings(s.stores);
  if (s.run.child) {
    platform::release_child(*s.run.child);  // the game keeps running
    s.run.child.reset();
  }
  s.pads.controllers.close_all();
  shut_down_gui();
}

namespace {

// A launcher that cannot open its window has nowhere else to say so: the system's message box
// (which may work where the window did not) and standard error, with SDL's reason.
int no_window(const char* what) {
  const std::string reason = std::string("Glimwick could not start: ") + what + " (" + SDL_GetError() + ").";
  std::fprintf(stderr, "%s\n", reason.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glimwick", reason.c_str(), nullptr);
  return kExitNoWindow;
}

}  // namespace

int run_launcher() {
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return no_window("the display could not be opened");

  std::error_code ec;
  const fs::path root = package_root_from(SDL_GetBasePath(), fs::current_path(ec));
  // The state holds a mutex and large buffers; keep it off the stack.
  auto state = std::make_unique<LauncherState>();
  if (!start_up(*state, root)) {
    const int code = no_window("its window could not be made");
    SDL_Quit();
    return code;
  }
  run_frame_loop(*state);
  shut_down(*state);
  SDL_Quit();
  return kExitOk;
}
