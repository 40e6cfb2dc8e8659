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

}  // namespace platform
