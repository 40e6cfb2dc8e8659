// The desktop's file manager on POSIX desktops, reached through SDL.
#include <SDL3/SDL.h>

#include "platform/shell.h"

namespace platform {

void open_folder_natively(const std::filesystem::path& folder) {
  // SDL hands the URL to the desktop's opener as one argument, never through a shell; the
  // encoding keeps the URL naming this folder and nothing else.
  SDL_OpenURL(file_url(folder).c_str());
}

}  // namespace platform
