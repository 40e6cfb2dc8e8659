// What the system prefers, from SDL; the rest of the language model never sees SDL.
#include <SDL3/SDL_locale.h>
#include <SDL3/SDL_stdinc.h>

#include "text/language.h"

std::vector<SystemLocale> system_locales() {
  std::vector<SystemLocale> locales;
  int count = 0;
  SDL_Locale** preferred = SDL_GetPreferredLocales(&count);
  if (!preferred) return locales;
  for (int i = 0; i < count && preferred[i]; ++i) {
    const SDL_Locale& locale = *preferred[i];
    locales.push_back({locale.language ? locale.language : "", locale.country ? locale.country : ""});
  }
  SDL_free(preferred);
  return locales;
}
