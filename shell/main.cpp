// Glimwick: the desktop launcher. It takes no arguments; everything is in its window.
#include <SDL3/SDL_main.h>

#include "shell/app.h"

int main(int, char**) { return run_launcher(); }
