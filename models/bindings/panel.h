// The controls editor: key bindings, mouse settings and weapon slots over the mouse settings
// file, plus the small editing state the CONTROLS tab's widgets share. The store and the key
// names are defined here, beside the tables; the key capture (which words the status line)
// and the drawing are the CONTROLS screen's own, in screens/controls/.
#pragma once

#include <SDL3/SDL_scancode.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/bindings/tables.h"
#include "settings/ini.h"

struct ImVec2;

namespace KavriControls {

// A slot's combination is "first+second", "first", "second" or empty; reading splits at the
// first "+" and trims both halves, writing leaves out a "+" that would join nothing.
std::pair<std::string, std::string> SplitCombo(const std::string& value);
std::string JoinCombo(const std::string& first, const std::string& second);

class Panel {
 public:
  // --- store ---
  // Reads the file (see StoreFile::load): a file another program is writing is waited for a
  // bounded while, and changes not yet saved are applied on top. One that is there but cannot
  // be read leaves the lines as they were (empty at start-up) and the store unreadable.
  void Load();
  // Writes the lines, the changes merged into whatever the file holds now: at once, unless
  // this store already wrote in this frame or its pace holds the write back; then `Sync`
  // writes them when their time comes, and `Flush` at once. While the file cannot be read or
  // written, nothing is written over it and the changes are kept (`Held`).
  void Save();
  bool Flush();
  // Once per frame (the frame loop's settings sync), with the clock's reading for the frame.
  void Sync(std::int64_t now_ns);
  bool Held() const { return store.held(); }
  bool Find(const std::string& key, std::string& value) const;
  std::string Get(const std::string& key, const std::string& fallback) const;
  void Set(const std::string& key, const std::string& value, bool save);
  static std::string Trim(std::string s);
  static std::string Num(float x);
  // Re-reads the file when another program changed it, with the changes not yet saved applied
  // on top; asks the disk at most every 700 ms. A change shows in the file's stamp (identity,
  // size, time); while the stamp cannot tell an edit in the same time-stamp tick from our own
  // write, the bytes are compared as well. A read that fails, or a file that is still being
  // written, keeps the lines held, and the next check looks again.
  void ReloadCheck();
  // The same, at a given reading of the monotonic clock (nanoseconds).
  void ReloadCheck(std::int64_t now_ns);
  // When the next check may look at the file, for the loop to wake while the tab shows.
  std::int64_t NextCheckNs() const;

  // --- key names (keys.cpp) and capture (screens/controls/capture.cpp) ---
  std::string KeyName(int index) const;
  static std::string ShortName(const std::string& name);
  bool OnKey(SDL_Scancode scancode);
  // Ends the wait of a binding for a key, wherever it ends (a key, Escape, the pad's east
  // button, a reset, another tab); the status line stays, or becomes `new_status`.
  void EndCapture();
  void EndCapture(std::string new_status);

  // --- drawing (screens/controls/) ---
  int IndexOf(const char* name) const;
  // The caption of binding `index` centred on `centre` (screen coordinates) on the controller
  // picture, showing `text` (which the CONTROLS screen picks to fit the picture): its box and
  // text, hover tooltip and click. Nothing for an index of no binding.
  void Cap(int index, ImVec2 centre, const std::string& text);
  void Draw();
  void DrawGroup(const char* title);
  void DrawMouse();
  void DrawResets();
  void WeaponCombos(int slot);

  Ini store{{}, KeyRule::entry};   // the mouse settings file
  int capture = -1;                // kBindings row waiting for a key, or -1
  std::string status;              // the CONTROLS tab's one-line message
  std::int64_t last_check_ns = 0;  // the store's clock at the last reload check

 private:
  // Starts or ends the wait of binding `index` for a key, as a click on its caption or row does.
  void ToggleCapture(int index);
  // The weapon switch row and its hint at the head of the "Weapon slots" group.
  void WeaponSwitchRow();
};

}  // namespace KavriControls
