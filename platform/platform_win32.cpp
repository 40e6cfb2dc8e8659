// Windows half of the platform layer.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <SDL3/SDL.h>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {

std::optional<fs::path> environment_path(const char* name) {
  const std::wstring wide_name = path_from_utf8(name).native();
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::nullopt;  // unset or empty
    if (length < value.size()) {
      value.resize(length);
      return fs::path(value);
    }
    value.resize(length);  // too small: `length` is the size needed, its NUL included
  }
}

void round_window_corners(SDL_Window* window) {
  auto hwnd = static_cast<HWND>(
      SDL_GetPointerProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
  if (!hwnd) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  const int corner = corner_ellipse(w);
  // The window owns the region once SetWindowRgn accepts it.
  HRGN region = CreateRoundRectRgn(0, 0, w + 1, h + 1, corner, corner);
  if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

namespace {

// Creates or truncates `file` and writes `bytes` to it, flushed to the disk.
bool write_file(const fs::path& file, std::string_view bytes, DWORD share) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    ok = WriteFile(h, bytes.data(), chunk, &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = FlushFileBuffers(h) && ok;
  return CloseHandle(h) && ok;
}

}  // namespace

bool replace_file(const fs::path& requested, std::string_view bytes) {
  const fs::path target = final_target(requested);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);

  fs::path temp = target;
  temp += L".glimwick-new";
  if (!write_file(temp, bytes, 0)) {
    DeleteFileW(temp.c_str());
    return false;
  }
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temp.c_str());
  // Another program holds the file open without delete sharing: write it where it is.
  return write_file(target, bytes, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

}  // namespace platform
