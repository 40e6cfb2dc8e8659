// PSF tables (a game's param.sfo) as the tests and the fuzz seed writer put them together: the
// header, the index and the two tables laid out as the format has them, with every number open
// to being set wrong on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace psf_writing {

inline constexpr std::uint16_t kText = 0x0204;     // UTF-8, NUL-terminated
inline constexpr std::uint16_t kTextRaw = 0x0004;  // UTF-8, not terminated
inline constexpr std::uint16_t kNumber = 0x0404;   // u32

struct Entry {
  Entry(std::string k, std::uint16_t f, std::string v) : key(std::move(k)), format(f), value(std::move(v)) {}
  std::string key;
  std::uint16_t format = kText;
  std::string value;  // the stored bytes, the terminating NUL of kText included
  // Left unset: the honest value.
  std::optional<std::uint32_t> used, most, key_offset, data_offset;
};

struct Table {
  explicit Table(std::vector<Entry> e = {}) : entries(std::move(e)) {}
  std::vector<Entry> entries;
  std::string magic = std::string("\0PSF", 4);
  std::uint32_t version = 0x0101;
  // Left unset: the honest value.
  std::optional<std::uint32_t> key_table, data_table, count;
};

inline Entry text(const std::string& key, const std::string& value) { return {key, kText, value + '\0'}; }

inline Entry number(const std::string& key, std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return {key, kNumber, bytes};
}

inline std::string le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
inline std::string le32(std::uint32_t v) { return le16(v) + le16(v >> 16); }

// The table's bytes: header, index, keys (padded to four bytes), values (each padded to four).
inline std::string bytes_of(const Table& table) {
  std::string index, keys, values;
  for (const Entry& e : table.entries) {
    const auto padded = static_cast<std::uint32_t>((e.value.size() + 3) / 4 * 4);
    index += le16(e.key_offset.value_or(static_cast<std::uint32_t>(keys.size()))) + le16(e.format) +
             le32(e.used.value_or(static_cast<std::uint32_t>(e.value.size()))) + le32(e.most.value_or(padded)) +
             le32(e.data_offset.value_or(static_cast<std::uint32_t>(values.size())));
    keys += e.key + '\0';
    values += e.value + std::string(padded - e.value.size(), '\0');
  }
  keys.resize((keys.size() + 3) / 4 * 4, '\0');
  const auto key_table = static_cast<std::uint32_t>(20 + index.size());
  const auto data_table = static_cast<std::uint32_t>(key_table + keys.size());
  return table.magic + le32(table.version) + le32(table.key_table.value_or(key_table)) +
         le32(table.data_table.value_or(data_table)) +
         le32(table.count.value_or(static_cast<std::uint32_t>(table.entries.size()))) + index + keys + values;
}

// The three values the launcher reads, as a game's param.sfo has them among others.
inline Table game_table(const std::string& title, const std::string& title_id, const std::string& version) {
  return Table{{number("APP_TYPE", 1), text("APP_VER", version), text("CATEGORY", "gd"), text("TITLE", title),
                text("TITLE_ID", title_id), text("VERSION", "01.00")}};
}

}  // namespace psf_writing
