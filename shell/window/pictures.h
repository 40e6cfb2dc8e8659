// The pictures the launcher draws behind its GUI, made once at start-up; each is none when it
// could not be made, and then is left out.
#pragma once

struct SDL_Texture;

struct Pictures {
  SDL_Texture* background_tex = nullptr;
  SDL_Texture* logo_tex = nullptr;
  SDL_Texture* controller_tex = nullptr;
  SDL_Texture* shade_tex = nullptr;
};
