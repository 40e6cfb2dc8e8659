// The GAME FOLDER row's model: whether the folder is usable, and the hand-over of the folder
// dialog's answer from whatever thread SDL answers on to the frame loop.
#pragma once

#include <SDL3/SDL_dialog.h>

#include <string_view>

struct FolderPicker;
struct LauncherState;

// True when `game_folder` (UTF-8) names a folder holding sce_sys/param.sfo as a regular file
// (symbolic links followed). Never throws, whatever the bytes.
bool folder_found(std::string_view game_folder);

// Completion callback of SDL_ShowOpenFolderDialog; `user` is the FolderPicker. Runs on any
// thread. A cancelled or failed dialog answers with an empty path.
void SDLCALL folder_cb(void* user, const char* const* file_list, int filter);

// Browse: marks the dialog open before asking SDL for it, so an answer that comes back before
// SDL_ShowOpenFolderDialog returns is still taken on the next frame.
void open_folder_dialog(LauncherState& state);
