// The text encodings a settings file may come in, so that a save gives the file back in the
// form it came in.
#pragma once

#include <string>

#include "settings/lines.h"

// The form a settings file's text came in.
struct TextForm {
  enum class Encoding { utf8, utf16le, utf16be };
  Encoding encoding = Encoding::utf8;
  // UTF-16 files keep their own line end, and whether their last line has one. UTF-8 files
  // get the platform's text-mode line end after every line.
  std::string line_end;
  // Whether the last line had a line end when read (a file without lines has none to miss).
  bool final_line_end = true;
  bool operator==(const TextForm&) const = default;
};

// The lines of a settings file's bytes and the form they came in. A UTF-8 byte-order mark is
// no mark but the first bytes of the first line, as the game reads it: the key behind it is
// not that key, and a change of the key is appended as a line of its own. UTF-16 with a byte-order mark (either order)
// is read as text; false when it would not come back byte for byte (odd length, unpaired surrogates, mixed line ends),
// or when the file is UTF-32: such a file cannot be written without harm.
bool decode_settings_text(std::string bytes, Lines& lines, TextForm& form);
// The bytes of `lines` in `form`; false when a line cannot be written in that form (text that
// is not UTF-8, for a UTF-16 file).
bool encode_settings_text(const Lines& lines, const TextForm& form, std::string& bytes);
