// Handing a folder to the desktop's file manager, and a file to the desktop's viewer for it.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Something that shows `folder` (an absolute path) to the user and returns at once.
using FolderOpener = void (*)(const std::filesystem::path& folder);
// Something that shows `file` (an absolute path) to the user and returns at once.
using FileOpener = void (*)(const std::filesystem::path& file);

// Opens `folder` in the desktop's file manager without waiting for it; whether that worked is
// not reported, the file manager shows whatever it shows. A relative path is taken from the
// current directory.
void open_folder(const std::filesystem::path& folder);

// Opens `file` with the desktop's viewer for its kind (a log: the text viewer), the way
// open_folder opens a folder.
void open_file(const std::filesystem::path& file);

// Puts `opener` in the place of the desktop's own and returns the one it replaces, so that tests
// can watch what would be opened without starting a file manager. Null restores the desktop's.
FolderOpener set_folder_opener(FolderOpener opener);
// The same for files.
FileOpener set_file_opener(FileOpener opener);

// The desktop's own openers: the Windows shell's "open" verb, or SDL_OpenURL with file_url.
void open_folder_natively(const std::filesystem::path& folder);
void open_file_natively(const std::filesystem::path& file);

// A file:// URL naming exactly `path`: every byte of its UTF-8 form other than an unreserved
// character or "/" is percent-encoded, so that no "#", "?", "%" or space in a name can make the
// URL point anywhere else.
std::string file_url(const std::filesystem::path& path);

}  // namespace platform
