// The GAME FOLDER row's model: the field's text, the folder dialog's hand-over, and what the
// row says about the folder named.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "models/folder/folder_lookout.h"
#include "models/folder/folder_picker.h"
#include "models/folder/folder_report.h"

inline constexpr std::size_t kGameFolderBytes = 4096;
using GameFolderText = std::array<char, kGameFolderBytes>;  // UTF-8, NUL-terminated

struct GameFolder {
  GameFolderText game_folder{};
  FolderPicker picker;
  FolderReport folder_report;  // the last answer about the folder, as the row shows it
  FolderLookout lookout;       // the questions to the disk worker behind it
  FolderView view;             // this frame's view of that answer
};

// Puts `folder` (UTF-8) into the field, cut to fit.
void set_game_folder(GameFolderText& field, std::string_view folder);
