/*
 * Shows the folder dialog through a replaceable function and carries its answer across threads.
 * The callback writes under the mutex and wakes the loop. take_folder_answer reads under the same
 * mutex on the frame loop and resets the picker for the next browse.
 */
#include "models/folder/folder_picker.h"

#include <SDL3/SDL_dialog.h>

#include <mutex>

#include "models/loop/wake.h"

namespace {

FolderDialog g_folder_dialog = &SDL_ShowOpenFolderDialog;

}  // namespace

void SDLCALL folder_cb(void* user, const char* const* file_list, int) {
  auto* picker = static_cast<FolderPicker*>(user);
  // A null list (failure) and an empty list (cancel) both leave path empty; failed tells them
  // apart.
  const char* chosen = (file_list && file_list[0]) ? file_list[0] : "";
  std::lock_guard<std::mutex> lock(picker->mutex);
  picker->path = chosen;
  picker->failed = file_list == nullptr;
  picker->done = true;
  wake_loop();  // a frame loop asleep in its event wait takes the answer now
}

void open_folder_dialog(FolderPicker& picker, SDL_Window* window, const char* default_location) {
  picker.open = true;
  g_folder_dialog(&folder_cb, &picker, window, default_location, false);
}

FolderDialog set_folder_dialog(FolderDialog dialog) {
  const FolderDialog previous = g_folder_dialog;
  g_folder_dialog = dialog ? dialog : &SDL_ShowOpenFolderDialog;
  return previous;
}

FolderAnswer take_folder_answer(FolderPicker& picker) {
  // open is touched only on the main thread, so it is checked without the lock.
  if (!picker.open) return {};
  std::lock_guard<std::mutex> lock(picker.mutex);
  if (!picker.done) return {};
  picker.open = false;
  picker.done = false;
  if (picker.failed) return {FolderAnswer::kFailed, {}};
  if (picker.path.empty()) return {FolderAnswer::kCancelled, {}};
  return {FolderAnswer::kChosen, picker.path};
}
