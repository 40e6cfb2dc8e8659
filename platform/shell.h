// Handing a folder to the desktop's file manager.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Something that shows `folder` (an absolute path) to the user and returns at once.
using FolderOpener = void (*)(const std::filesystem::path& folder);

// Opens `folder` in the desktop's file manager without waiting for it; whether that worked is
// not reported, the file manager shows whatever it shows. A relative path is taken from the
// current directory.
void open_folder(const std::filesystem::path& folder);

// Puts `opener` in the place of the desktop's own and returns the one it replaces, so that tests
// can watch what would be opened without starting a file manager. Null restores the desktop's.
FolderOpener set_folder_opener(FolderOpener opener);

// The desktop's own opener: the Windows shell's "open" verb, or SDL_OpenURL with file_url.
void open_folder_natively(const std::filesystem::path& folder);

// A file:// URL naming exactly `folder`: every byte of its UTF-8 form other than an unreserved
// character or "/" is percent-encoded, so that no "#", "?", "%" or space in a folder name can
// make the URL point anywhere else.
std::string file_url(const std::filesystem::path& folder);

}  // namespace platform
