// The controller picture compiled into the program: the bytes of assets/controller.png, an
// 880 x 594 RGBA PNG, written into the build tree by cmake/embed.cmake.
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t kControllerPng[];
extern const std::size_t kControllerPngSize;
