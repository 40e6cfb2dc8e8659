// The window's icon compiled into the program: a square RGBA PNG that cmake/icons.cmake renders
// from assets/icon.svg and writes into the build tree.
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;
