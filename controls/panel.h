// The controls editor: key bindings, mouse settings and weapon slots over the mouse settings
// file, plus the small editing state the CONTROLS tab's widgets share.
#pragma once

#include <SDL3/SDL_scancode.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "controls/tables.h"

struct ImVec2;

namespace KavriControls {

// A slot's combination is "first+second", "first", "second" or empty; reading splits at the
// first "+" and trims both halves, writing leaves out a "+" that would join nothing.
std::pair<std::string, std::string> SplitCombo(const std::string& value);
std::string JoinCombo(const std::string& first, const std::string& second);

class Panel {
 public:
  // --- store ---
  void Load();
  void Save();
  bool Find(const std::string& key, std::string& value) const;
  std::string Get(const std::string& key, const std::string& fallback) const;
  void Set(const std::string& key, const std::string& value, bool save);
  static std::string Trim(std::string s);
  static std::string Num(float x);
  // Re-reads the file when another program changed it; asks the disk at most every 700 ms.
  void ReloadCheck();
  // The same, at a given reading of the monotonic clock (nanoseconds).
  void ReloadCheck(std::int64_t now_ns);

  // --- key names and capture ---
  std::string KeyName(int index) const;
  static std::string ShortName(const std::string& name);
  bool OnKey(SDL_Scancode scancode);

  // --- drawing (CONTROLS tab) ---
  int IndexOf(const char* name) const;
  void Cap(int index, ImVec2 centre, const char* caption);
  void Draw();
  void DrawGroup(const char* title);
  void DrawMouse();
  void DrawResets();
  void WeaponCombos(int slot);

  std::filesystem::path path;
  std::vector<std::string> lines;
  int capture = -1;                 // kBindings row waiting for a key, or -1
  std::string status;               // the CONTROLS tab's one-line message
  std::filesystem::file_time_type seen_mtime{};   // as recorded by the last Load or Save
  std::int64_t last_check_ns = 0;   // monotonic clock of the last reload check

 private:
  // Starts or ends the wait of binding `index` for a key, as a click on its caption or row does.
  void ToggleCapture(int index);
  // The weapon switch row and its hint at the head of the "Weapon slots" group.
  void WeaponSwitchRow();
};

}  // namespace KavriControls
