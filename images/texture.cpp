// Placeholder until the PNG decoder lands: no pictures yet.
#include "images/texture.h"

SDL_Texture* load_texture(SDL_Renderer*, const std::filesystem::path&) { return nullptr; }
SDL_Texture* controller_texture(SDL_Renderer*) { return nullptr; }
