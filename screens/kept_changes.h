// The amber line the OPTIONS and CONTROLS screens show while a settings file keeps changes it
// cannot take yet: what happened to the file, in plain words, and the folder to mend it in.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "settings/ini.h"
#include "settings/store_file.h"

// A settings file's name as the user knows it, why its changes are kept (or why what the tab
// shows is not what it holds), and its folder.
struct KeptFile {
  std::string name;
  HeldReason reason;
  std::filesystem::path folder;
};

// The settings file of `store` as the amber line names it.
KeptFile kept_file(const Ini& store);

// What the tabs say of the file named `file` (as the user knows it) for `reason`, in plain
// words: what happened, and whether the changes will be saved or what to do. Empty for none.
std::string held_sentence(std::string_view file, HeldReason reason);

// The warning for changes that wait for their files: for each of `files` in trouble, a line in
// the warning colour that names it and says why in plain words, wrapped as wrapped_text wraps
// it, and an "Open folder" button where the user can mend it there. Nothing at all while none
// is; returns whether it drew anything.
bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x = 0.0f);
// The height kept_changes_line takes when drawn here with `wrap_x`: 0 while no file is in
// trouble.
float kept_changes_height(std::initializer_list<KeptFile> files, float wrap_x = 0.0f);
