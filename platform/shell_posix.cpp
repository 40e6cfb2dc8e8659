// The desktop's file manager and file viewers on POSIX desktops, reached through SDL.
#include <SDL3/SDL.h>

#include "platform/shell.h"

namespace platform {

// SDL hands the URL to the desktop's opener as one argument, never through a shell; the
// encoding keeps the URL naming this path and nothing else.
void open_folder_natively(const std::filesystem::path& folder) { SDL_OpenURL(file_url(folder).c_str()); }

void open_file_natively(const std::filesystem::path& file) { SDL_OpenURL(file_url(file).c_str()); }

}  // namespace platform
