#include "launcher/folder_picker.h"

#include <SDL3/SDL_dialog.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "launcher/state.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

FolderDialog g_folder_dialog = &SDL_ShowOpenFolderDialog;

}  // namespace

bool folder_found(std::string_view game_folder) {
  if (game_folder.empty()) return false;
  const fs::path param_sfo = platform::path_from_utf8(game_folder) / "sce_sys" / "param.sfo";
  std::error_code ec;
  return fs::is_regular_file(param_sfo, ec);
}

void SDLCALL folder_cb(void* user, const char* const* file_list, int) {
  auto* picker = static_cast<FolderPicker*>(user);
  const char* chosen = (file_list && file_list[0]) ? file_list[0] : "";
  std::lock_guard<std::mutex> lock(picker->mutex);
  picker->path = chosen;
  picker->done = true;
}

void open_folder_dialog(LauncherState& s) {
  s.picker.open = true;
  const char* default_location = s.game_folder[0] != '\0' ? s.game_folder.data() : nullptr;
  g_folder_dialog(&folder_cb, &s.picker, s.window, default_location, false);
}

FolderDialog set_folder_dialog(FolderDialog dialog) {
  const FolderDialog previous = g_folder_dialog;
  g_folder_dialog = dialog ? dialog : &SDL_ShowOpenFolderDialog;
  return previous;
}

void take_folder_answer(LauncherState& s) {
  if (!s.picker.open) return;
  std::lock_guard<std::mutex> lock(s.picker.mutex);
  if (!s.picker.done) return;
  s.picker.open = false;
  s.picker.done = false;
  if (s.picker.path.empty()) return;  // cancelled: the field and the error line stay
  const size_t length = std::min(s.picker.path.size(), s.game_folder.size() - 1);
  s.game_folder.fill('\0');
  std::memcpy(s.game_folder.data(), s.picker.path.data(), length);
  s.status.clear();
}
