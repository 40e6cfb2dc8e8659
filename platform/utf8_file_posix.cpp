#include "platform/utf8_file.h"

namespace platform {

// POSIX file names are bytes; UTF-8 goes through untouched.
std::FILE* open_file_utf8(const char* path, const char* mode) { return std::fopen(path, mode); }

}  // namespace platform
