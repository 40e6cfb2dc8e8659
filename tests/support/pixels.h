// Reading back what the renderer drew, for tests that compare two ways of drawing the same thing.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <vector>

// The renderer's whole output as RGBA bytes, row after row; empty (and the test failed) when
// it cannot be read.
std::vector<std::uint8_t> read_output(SDL_Renderer* renderer);

// The largest difference of one channel between two pictures of the same size.
int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
