// The translations compiled into the program: the .mo bytes msgfmt made of each po/<code>.po at
// build time (cmake/translations.cmake writes their source). Read through text/language.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct EmbeddedCatalogue {
  const char* code;  // the PO file's name: "ja", "zh_CN"
  const std::uint8_t* bytes;
  std::size_t size;
};

// Every catalogue, in the order of their file names.
std::span<const EmbeddedCatalogue> embedded_catalogues();
