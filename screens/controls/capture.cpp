// What a key press does while a binding waits for one, and the status line it leaves.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <string_view>

#include "models/bindings/panel.h"
#include "text/language.h"

namespace KavriControls {

namespace {

// SDL's comparison stops at a NUL byte; a hand-edited name with one inside is never SDL's name.
bool same_key_name(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  return SDL_strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

bool Panel::OnKey(SDL_Scancode scancode) {
  const int c = capture;
  if (!is_binding_row(c)) return false;

  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: EndCapture(""); return true;
    case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_INSERT:
      // The game keeps these for itself (F8 frees the mouse while playing).
      status = tr("F8, F9 and Insert are reserved. Press another key.");
      return true;
    case SDL_SCANCODE_DELETE:
      Set(binding_key(c), "", true);
      EndCapture(fill_in(tr("{0} is now unbound."), {tr(kBindings[c].label)}));
      return true;
    default: break;
  }

  const char* sdl_name = SDL_GetScancodeName(scancode);
  const std::string name = sdl_name ? sdl_name : "";
  if (name.empty()) {
    status = tr("That key cannot be used.");
    return true;
  }

  // One key presses one button: take it from whichever bindings have it, then save it all once.
  std::string conflict;
  for (int i = 0; i < kBindingCount; ++i) {
    if (i == c || !same_key_name(KeyName(i), name)) continue;
    Set(binding_key(i), "", false);
    conflict = kBindings[i].label;
  }
  Set(binding_key(c), name, true);
  EndCapture(conflict.empty()
                 ? std::string()
                 : fill_in(tr("{0} was bound to \"{1}\"; that one is now unbound."), {name, tr(conflict.c_str())}));
  return true;
}

void Panel::ToggleCapture(int index) {
  if (capture == index) return EndCapture("");
  capture = index;
  status.clear();
}

void Panel::EndCapture() { capture = -1; }

void Panel::EndCapture(std::string new_status) {
  capture = -1;
  status = std::move(new_status);
}

}  // namespace KavriControls
