// Renderer textures made from PNG pictures.
#pragma once

#include <filesystem>

struct SDL_Renderer;
struct SDL_Texture;

// A static RGBA texture of the PNG file at `file`, or null when it is missing or undecodable.
SDL_Texture* load_texture(SDL_Renderer* renderer, const std::filesystem::path& file);
// The controller picture compiled into the program, as a texture; null when it cannot be made.
SDL_Texture* controller_texture(SDL_Renderer* renderer);
