// What the two halves of the settings file access share, apart from their system calls. Used
// by files_common.cpp, files_posix.cpp and files_win32.cpp only.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace platform {

// How one attempt at reading a settings file went. `changed`: the file was rewritten while it
// was read, so the bytes are not trusted and another attempt may do better.
enum class ReadAttempt { read, missing, unreadable, changed };

// One attempt of read_settings_file, with the platform's own calls: opens `path` without
// waiting, checks on the opened handle that it is a regular file of settings size, reads it
// whole and compares the file's version before and after.
// `why` receives the reason of an `unreadable`.
ReadAttempt read_settings_file_once(const std::filesystem::path& path, std::string& bytes, FileStamp& stamp,
                                    FileTrouble& why);

// Calls the tests' seam, if one is set.
void at_replace_step(ReplaceStep step);
// Whether the file of `stamp`, which holds `bytes`, is `base`.
bool is_base(const ReplaceBase& base, const FileStamp& stamp, std::string_view bytes);
// Whether what is at `path` now is `base` (nothing, for a base of no file).
bool target_is_base(const std::filesystem::path& path, const ReplaceBase& base);

// replace_file and replace_file_over, with the platform's own calls; `base` none: whatever the
// file holds is replaced. `why` receives the reason of a failure.
Replaced replace_on_disk(const std::filesystem::path& target, std::string_view bytes, const ReplaceBase* base,
                         FileStamp* written, FileTrouble& why);

// Where read_file_end starts reading in a file of `size` bytes.
std::uintmax_t end_start(std::uintmax_t size, std::uintmax_t max_bytes, std::uintmax_t from);

}  // namespace platform
