// What the GAME FOLDER row says beyond found or not found: what the folder's param.sfo says,
// or the folder the user likely meant.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "models/folder/folder_check.h"
#include "models/folder/param_sfo.h"

// Working it out reads files, so it is done again only when the field's text or the found
// check changes, never every frame.
struct FolderReport {
  std::string folder;                          // the field's text it was made for
  bool found = false;                          // the found check it was made for
  std::string read_error;                      // while not found: the system's reason the folder could not be read
  GameInfo game;                               // while found: what the folder's param.sfo says
  std::optional<std::filesystem::path> meant;  // while not found: the folder the user likely meant
};

// Brings `report` up to date with the field's text and what the disk said of its folder (a
// relative name taken from `package_root`).
void update_folder_report(FolderReport& report, std::string_view game_folder, const FolderCheck& check,
                          const std::filesystem::path& package_root);
