/*
 * Copies the text in, cut by utf8_cut to fit; zero-filling keeps it NUL-terminated.
 */
#include "models/folder/game_folder.h"

#include <cstring>

#include "text/utf8.h"

void set_game_folder(GameFolderText& field, std::string_view folder) {
  const std::size_t length = utf8_cut(folder, field.size() - 1);
  field.fill('\0');
  std::memcpy(field.data(), folder.data(), length);
}
