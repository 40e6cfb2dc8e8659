// The GAME FOLDER row's model: whether the folder is usable, what it holds, and the hand-over
// of the folder dialog's answer from whatever thread SDL answers on to the frame loop.
#pragma once

#include <SDL3/SDL_dialog.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/param_sfo.h"

struct LauncherState;

// Hand-over between the folder dialog's callback (any thread) and the frame loop.
struct FolderPicker {
  std::mutex mutex;
  bool open = false;    // main thread only
  bool done = false;    // under mutex
  bool failed = false;  // under mutex; the dialog could not be shown at all
  std::string path;     // under mutex; UTF-8, empty on cancel or failure
};

// The status line when the system has no folder dialog to show.
inline constexpr const char* kNoFolderDialog =
    "No folder dialog is available on this system; type the game folder's path into the field instead.";

// True when `folder` holds sce_sys/param.sfo as a regular file (symbolic links followed).
bool is_game_folder(const std::filesystem::path& folder);

// is_game_folder of the folder `game_folder` (UTF-8) names; false when it is empty. Never
// throws, whatever the bytes.
bool folder_found(std::string_view game_folder);

// What the GAME FOLDER row says beyond found or not found. Working it out reads files, so it
// is done again only when the field's text or the found check changes, never every frame.
struct FolderReport {
  std::string folder;  // the field's text it was made for
  bool found = false;  // the found check it was made for
  GameInfo game;       // while found: what the folder's param.sfo says
  std::optional<std::filesystem::path> meant;  // while not found: the folder the user likely meant
};

// Brings `report` up to date with this frame's field text and found check.
void update_folder_report(FolderReport& report, std::string_view game_folder, bool found);

// Puts `folder` (UTF-8) into the field, cut to fit.
void set_game_folder(LauncherState& state, std::string_view folder);

// Completion callback of the folder dialog; `user` is the FolderPicker. Runs on any thread.
// SDL answers a cancel with an empty list and a dialog that could not be shown with none.
void SDLCALL folder_cb(void* user, const char* const* file_list, int filter);

// Browse: marks the dialog open before asking for it, so an answer that comes back before the
// request returns is still taken on the next frame.
void open_folder_dialog(LauncherState& state);

// Before the GUI frame: the dialog's answer, if it arrived, goes into `game_folder` (cut to
// fit) and clears the error line; a cancel changes nothing; a dialog that could not be shown
// says so on the error line. The error line takes a failed run's log lines with it.
void take_folder_answer(LauncherState& state);

// Whatever shows the folder dialog: SDL_ShowOpenFolderDialog's shape and promises (it may
// answer on any thread, or inside the call).
using FolderDialog = void (*)(SDL_DialogFileCallback callback, void* user, SDL_Window* window,
                              const char* default_location, bool allow_many);

// Puts `dialog` in the place of SDL's and returns the one it replaces, so that tests can see
// each request and answer it themselves. Null restores SDL's.
FolderDialog set_folder_dialog(FolderDialog dialog);
