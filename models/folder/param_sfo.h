// What a game folder's sce_sys/param.sfo says about the game in it: the title, its identifier
// and the version of its files. The file is a PSF table: a 20-byte header (magic "\0PSF",
// version, key-table offset, data-table offset, entry count, all little-endian u32), then one
// 16-byte index entry per value (key offset u16, format u16, used length, maximum length and
// data offset u32).
#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A game's param.sfo is a few KiB; anything larger is not one and is never read.
inline constexpr std::size_t kParamSfoMaxBytes = 64 * 1024;

// A version of the game's files as APP_VER spells it, "01.03".
struct AppVersion {
  int major = 0;
  int minor = 0;
  auto operator<=>(const AppVersion&) const = default;
};

// The update the first run on older files asks for.
inline constexpr AppVersion kUpdatedVersion{1, 3};

// What the file says. Each field is none when unknown.
struct GameInfo {
  std::optional<std::string> title;     // TITLE
  std::optional<std::string> title_id;  // TITLE_ID
  std::optional<std::string> version;   // APP_VER, only when it reads as a version
};

// The values a PSF table holds. A table that is cut short, larger than kParamSfoMaxBytes, has
// another magic, or whose index, keys or values reach outside the bytes says nothing at all.
// A value that is not text (format 0x0004 or 0x0204), not UTF-8, holds control characters or
// is empty is unknown on its own.
GameInfo parse_param_sfo(std::string_view bytes);

// parse_param_sfo of the file at `file`; all unknown when it is missing, not a regular file
// or larger than kParamSfoMaxBytes. Reads at most kParamSfoMaxBytes and never waits: a FIFO in
// its place is recognised and never read.
GameInfo read_param_sfo(const std::filesystem::path& file);

// "01.03" as {1, 3}: one or two digits, a dot, one or two digits. None for anything else.
std::optional<AppVersion> parse_app_version(std::string_view text);
