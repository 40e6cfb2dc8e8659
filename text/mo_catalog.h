// Reading a compiled gettext catalogue (a .mo file, as Debian gettext's msgfmt writes it). The
// launcher's catalogues are compiled into the program, but their bytes are read as though they
// came from anywhere: every count, offset and length is checked against the bytes before it is
// used, and whatever does not check out is left out. A damaged catalogue so shows English where
// it is damaged, and never reads outside its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One message of a catalogue. Both views end just before a NUL byte inside the catalogue's bytes,
// so their data() can be used as C strings.
struct MoEntry {
  std::string_view original;     // the English; for a plural message: singular, NUL, plural
  std::string_view translation;  // for a plural message: every form, NUL-separated
};

// The messages of the catalogue in `bytes`, in its order (the header, whose original is empty,
// included). None when the bytes are no catalogue: shorter than the header, a wrong magic number
// (either byte order is read), an unknown major revision, or offset tables reaching past the end.
// A message whose strings reach past the end, or lack their closing NUL, is left out. The views
// point into `bytes`.
std::vector<MoEntry> read_mo(std::span<const std::uint8_t> bytes);
