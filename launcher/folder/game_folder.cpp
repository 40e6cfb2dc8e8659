/*
 * Copies a folder path into a fixed buffer, cut short to keep a terminating zero.
 */
#include "launcher/folder/game_folder.h"

#include <algorithm>
#include <cstring>

void set_game_folder(GameFolderText& field, std::string_view folder) {
  const std::size_t length = std::min(folder.size(), field.size() - 1);
  field.fill('\0');
  std::memcpy(field.data(), folder.data(), length);
}
