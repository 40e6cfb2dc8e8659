// The hand-over of the folder dialog's answer from whatever thread SDL answers on to the frame
// loop.
#pragma once

#include <SDL3/SDL_dialog.h>

#include <cstdint>
#include <mutex>
#include <string>

struct SDL_Window;

// Hand-over between the folder dialog's callback (any thread) and the frame loop.
struct FolderPicker {
  std::mutex mutex;
  bool open = false;    // main thread only
  bool done = false;    // under mutex
  bool failed = false;  // under mutex; the dialog could not be shown at all
  std::string path;     // under mutex; UTF-8, empty on cancel or failure
};

// SDL hands some dialogs' answers over in its event pump: while the dialog is open the loop
// looks this often.
inline constexpr std::int64_t kDialogPollNs = 100'000'000;
// When the loop must wake for the dialog's answer: -1 while none is open.
inline std::int64_t folder_dialog_deadline_ns(const FolderPicker& picker, std::int64_t frame_start_ns) {
  return picker.open ? frame_start_ns + kDialogPollNs : -1;
}

// Completion callback of the folder dialog; `user` is the FolderPicker. Runs on any thread.
// SDL answers a cancel with an empty list and a dialog that could not be shown with none.
void SDLCALL folder_cb(void* user, const char* const* file_list, int filter);
// Browse: marks the dialog open before asking for it, so an answer that comes back before the
// request returns is still taken on the next frame. `default_location` (UTF-8) may be null.
void open_folder_dialog(FolderPicker& picker, SDL_Window* window, const char* default_location);

// What the dialog answered, as the frame loop takes it.
struct FolderAnswer {
  enum Kind { kNone, kCancelled, kChosen, kFailed } kind = kNone;
  std::string folder;  // kChosen: the folder, UTF-8
};
// Before the GUI frame: the dialog's answer, if it arrived.
FolderAnswer take_folder_answer(FolderPicker& picker);

// Whatever shows the folder dialog: SDL_ShowOpenFolderDialog's shape and promises (it may
// answer on any thread, or inside the call).
using FolderDialog = void (*)(SDL_DialogFileCallback callback, void* user, SDL_Window* window,
                              const char* default_location, bool allow_many);
// Puts `dialog` in the place of SDL's and returns the one it replaces, so that tests can see
// each request and answer it themselves. Null restores SDL's.
FolderDialog set_folder_dialog(FolderDialog dialog);
