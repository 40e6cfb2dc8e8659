#include "shell/window/window_icon.h"

#include <SDL3/SDL.h>

#include "assets/window_icon_png.h"
#include "platform/window_icon.h"

KavriPng::Image window_icon_image() {
  KavriPng::Image image;
  KavriPng::DecodeRgba(kWindowIconPng, kWindowIconPngSize, image);
  return image;
}

bool set_window_icon(SDL_Window* window) {
  if (platform::kWindowIconFromExecutable) return true;
  KavriPng::Image image = window_icon_image();
  if (image.pixels.empty()) return false;
  SDL_Surface* icon = SDL_CreateSurfaceFrom(image.w, image.h, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.w * 4);
  if (!icon) return false;
  // SDL keeps a copy of its own; the surface only lends it our pixels.
  const bool set = SDL_SetWindowIcon(window, icon);
  SDL_DestroySurface(icon);
  return set;
}
