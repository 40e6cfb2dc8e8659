/*
 * Reads back what the renderer drew as tightly packed RGBA bytes and measures how far two such
 * readings differ in any one channel.
 */
#include "pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

std::vector<std::uint8_t> read_output(SDL_Renderer* renderer) {
  std::vector<std::uint8_t> bytes;
  SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
  // RGBA32 fixes the byte order of each pixel whatever the renderer's own format is.
  SDL_Surface* rgba = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
  SDL_DestroySurface(read);
  if (!rgba) {
    ADD_FAILURE() << "reading the output: " << SDL_GetError();
    return bytes;
  }
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are copied without the pitch's padding, so a 3 x 2 output gives 24 bytes.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    bytes.insert(bytes.end(), row, row + static_cast<size_t>(rgba->w) * 4);
  }
  SDL_DestroySurface(rgba);
  return bytes;
}

int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  int largest = 0;
  // When the sizes differ, the failure is recorded above and only the common length is compared.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}
