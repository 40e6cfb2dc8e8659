/*
 * Opening a folder or a file goes through one of two replaceable function pointers that start at
 * the native openers. The path is made absolute first, or passed on as given when that fails. Each
 * setter returns the opener it replaced, so a test can put it back; a null opener restores the
 * native one.
 */
#include "platform/shell.h"

#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

FolderOpener g_folder_opener = &open_folder_natively;
FileOpener g_file_opener = &open_file_natively;

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

fs::path absolute_or_as_is(const fs::path& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  return ec ? path : full;
}

}  // namespace

void open_folder(const fs::path& folder) { g_folder_opener(absolute_or_as_is(folder)); }

void open_file(const fs::path& file) { g_file_opener(absolute_or_as_is(file)); }

FolderOpener set_folder_opener(FolderOpener opener) {
  const FolderOpener previous = g_folder_opener;
  g_folder_opener = opener ? opener : &open_folder_natively;
  return previous;
}

FileOpener set_file_opener(FileOpener opener) {
  const FileOpener previous = g_file_opener;
  g_file_opener = opener ? opener : &open_file_natively;
  return previous;
}

std::string file_url(const fs::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string utf8 = utf8_from_path(path);
#ifdef _WIN32
  for (char& ch : utf8) {
    if (ch == '\\') ch = '/';  // elsewhere a backslash is part of a name and gets encoded
  }
#endif
  std::string url = "file://";
  if (utf8.empty() || utf8.front() != '/') url += '/';  // a drive letter starts the path on Windows
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c) || c == '/') {
      url += ch;
    } else {
      // Each byte is escaped on its own, so a space becomes "%20" and a two-byte UTF-8 character
      // becomes two escapes.
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

}  // namespace platform
