// The GAME FOLDER row's model: whether the folder is usable, and the hand-over of the folder
// dialog's answer from whatever thread SDL answers on to the frame loop.
#pragma once

#include <SDL3/SDL_dialog.h>

#include <mutex>
#include <string>
#include <string_view>

struct LauncherState;

// Hand-over between the folder dialog's callback (any thread) and the frame loop.
struct FolderPicker {
  std::mutex mutex;
  bool open = false;   // main thread only
  bool done = false;   // under mutex
  std::string path;    // under mutex; UTF-8, empty on cancel
};

// True when `game_folder` (UTF-8) names a folder holding sce_sys/param.sfo as a regular file
// (symbolic links followed). Never throws, whatever the bytes.
bool folder_found(std::string_view game_folder);

// Completion callback of the folder dialog; `user` is the FolderPicker. Runs on any thread.
// A cancelled or failed dialog answers with an empty path.
void SDLCALL folder_cb(void* user, const char* const* file_list, int filter);

// Browse: marks the dialog open before asking for it, so an answer that comes back before the
// request returns is still taken on the next frame.
void open_folder_dialog(LauncherState& state);

// Before the GUI frame: the dialog's answer, if it arrived, goes into `game_folder` (cut to
// fit) and clears the error line; a cancel changes nothing.
void take_folder_answer(LauncherState& state);

// Whatever shows the folder dialog: SDL_ShowOpenFolderDialog's shape and promises (it may
// answer on any thread, or inside the call).
using FolderDialog = void (*)(SDL_DialogFileCallback callback, void* user, SDL_Window* window,
                              const char* default_location, bool allow_many);

// Puts `dialog` in the place of SDL's and returns the one it replaces, so that tests can see
// each request and answer it themselves. Null restores SDL's.
FolderDialog set_folder_dialog(FolderDialog dialog);
