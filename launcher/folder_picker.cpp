/*
 * Checks whether a folder holds a game's param.sfo, keeps the folder report current, and carries
 * the folder dialog's answer into the launcher state. open_folder_dialog sets picker.open and then
 * calls the dialog function. folder_cb, on whatever thread answers, stores the result under the
 * picker's mutex. take_folder_answer, once a frame, takes that result and copies the path into the
 * field. set_folder_dialog swaps the dialog function.
 */
#include "launcher/folder_picker.h"

#include <SDL3/SDL_dialog.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "launcher/meant_folder.h"
#include "launcher/state.h"
#include "platform/platform.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace {

FolderDialog g_folder_dialog = &SDL_ShowOpenFolderDialog;

fs::path param_sfo_of(const fs::path& folder) { return folder / "sce_sys" / "param.sfo"; }

}  // namespace

bool is_game_folder(const fs::path& folder) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable path from throwing, and any error counts
  // as not a game folder.
  return fs::is_regular_file(param_sfo_of(folder), ec);
}

bool folder_found(std::string_view game_folder) {
  return !game_folder.empty() && is_game_folder(platform::path_from_utf8(game_folder));
}

void update_folder_report(FolderReport& report, std::string_view game_folder, bool found) {
  if (report.found == found && report.folder == game_folder) return;
  report.folder = game_folder;
  report.found = found;
  report.game = {};
  report.meant.reset();
  if (game_folder.empty()) return;
  const fs::path folder = platform::path_from_utf8(game_folder);
  if (found) {
    report.game = read_param_sfo(param_sfo_of(folder));
  } else {
    report.meant = meant_folder(folder);
  }
}

void set_game_folder(LauncherState& s, std::string_view folder) {
  const size_t length = utf8_cut(folder, s.game_folder.size() - 1);
  // The whole array is zeroed before the copy, so no bytes of a longer earlier path remain, and
  // the text ends in zero while length stays below the size.
  s.game_folder.fill('\0');
  std::memcpy(s.game_folder.data(), folder.data(), length);
}

void SDLCALL folder_cb(void* user, const char* const* file_list, int) {
  auto* picker = static_cast<FolderPicker*>(user);
  const char* chosen = (file_list && file_list[0]) ? file_list[0] : "";
  std::lock_guard<std::mutex> lock(picker->mutex);
  picker->path = chosen;
  picker->failed = file_list == nullptr;
  picker->done = true;
}

void open_folder_dialog(LauncherState& s) {
  s.picker.open = true;
  // An empty field gives the dialog no starting folder.
  const char* default_location = s.game_folder[0] != '\0' ? s.game_folder.data() : nullptr;
  g_folder_dialog(&folder_cb, &s.picker, s.window, default_location, false);
}

FolderDialog set_folder_dialog(FolderDialog dialog) {
  const FolderDialog previous = g_folder_dialog;
  g_folder_dialog = dialog ? dialog : &SDL_ShowOpenFolderDialog;
  return previous;
}

void take_folder_answer(LauncherState& s) {
  // The open check comes before the lock, so frames with no dialog pending never take the mutex.
  if (!s.picker.open) return;
  std::lock_guard<std::mutex> lock(s.picker.mutex);
  if (!s.picker.done) return;
  s.picker.open = false;
  s.picker.done = false;
  if (s.picker.failed) {
    s.status = kNoFolderDialog;
    s.failed_log.reset();
    return;
  }
  if (s.picker.path.empty()) return;  // cancelled: the field and the error line stay
  set_game_folder(s, s.picker.path);
  s.status.clear();
  s.failed_log.reset();
}
