/*
 * Turns a PSF table's bytes into a GameInfo. parse_param_sfo checks the header, then walks the
 * index with entry_at, which bounds-checks each entry's key and value against the bytes. It keeps
 * TITLE, TITLE_ID and APP_VER through text_value. read_param_sfo reads the file through
 * platform::read_file_end and hands its bytes to the parser. parse_app_version then keeps APP_VER
 * only when it has the version form.
 */
#include "models/folder/param_sfo.h"

#include <cstdint>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kMagic{"\0PSF", 4};
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kIndexEntryBytes = 16;
constexpr std::uint16_t kFormatTextRaw = 0x0004;  // UTF-8, not NUL-terminated
constexpr std::uint16_t kFormatText = 0x0204;     // UTF-8, NUL-terminated

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Little-endian: the highest byte is shifted in first, so the bytes 01 00 00 00 read as 1. The
  // caller must ensure that at + 3 lies inside the bytes.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}

// One index entry, checked against the bytes it lives in.
struct Entry {
  std::string_view key;
  std::uint16_t format = 0;
  std::string_view value;  // the used bytes
};

// None when any part of the entry lies outside the bytes.
std::optional<Entry> entry_at(std::string_view bytes, std::size_t index, std::uint64_t key_table,
                              std::uint64_t data_table) {
  // Entry 2 starts at 20 + 2 * 16 = 52. The caller has checked that the whole index fits, so all
  // reads from at to at + 15 are in range.
  const std::size_t at = kHeaderBytes + index * kIndexEntryBytes;
  const std::uint64_t key_start = key_table + u16_at(bytes, at);
  const std::uint32_t used = u32_at(bytes, at + 4), most = u32_at(bytes, at + 8);
  const std::uint64_t value_start = data_table + u32_at(bytes, at + 12);
  // The sums are 64-bit, so offsets near 2^32 cannot wrap around the bounds check. An entry whose
  // used length exceeds its maximum is rejected.
  if (key_start >= bytes.size() || used > most || value_start + used > bytes.size()) return std::nullopt;
  const std::size_t key_end = bytes.find('\0', static_cast<std::size_t>(key_start));
  if (key_end == std::string_view::npos) return std::nullopt;
  Entry entry;
  entry.key = bytes.substr(static_cast<std::size_t>(key_start), key_end - static_cast<std::size_t>(key_start));
  entry.format = u16_at(bytes, at + 2);
  entry.value = bytes.substr(static_cast<std::size_t>(value_start), used);
  return entry;
}

// Text fit to show on a line: UTF-8 without control characters, not empty.
std::optional<std::string> text_value(const Entry& entry) {
  if (entry.format != kFormatText && entry.format != kFormatTextRaw) return std::nullopt;
  // Text stops at the first NUL, which drops a terminator and any padding after it.
  std::string_view text = entry.value.substr(0, entry.value.find('\0'));
  if (text.empty()) return std::nullopt;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    // A failed decode or any control character makes the whole value unknown, not just cut short.
    if (!platform::next_code_point(text, i, cp) || platform::is_control(cp)) return std::nullopt;
  }
  return std::string(text);
}

}  // namespace

GameInfo parse_param_sfo(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || bytes.size() > kParamSfoMaxBytes || bytes.substr(0, 4) != kMagic) return {};
  const std::uint64_t key_table = u32_at(bytes, 8), data_table = u32_at(bytes, 12), count = u32_at(bytes, 16);
  // count comes from a u32 held in 64 bits, so count * 16 cannot overflow. An index that would run
  // past the end rejects the whole table.
  if (kHeaderBytes + count * kIndexEntryBytes > bytes.size()) return {};

  GameInfo info;
  std::optional<std::string>* const fields[] = {&info.title, &info.title_id, &info.version};
  constexpr std::string_view kKeys[] = {"TITLE", "TITLE_ID", "APP_VER"};
  bool seen[3] = {};
  for (std::size_t index = 0; index < count; ++index) {
    const std::optional<Entry> entry = entry_at(bytes, index, key_table, data_table);
    // One bad entry voids the whole table, including fields already found.
    if (!entry) return {};
    for (int field = 0; field < 3; ++field) {
      if (entry->key != kKeys[field] || seen[field]) continue;  // the first of repeated keys counts
      seen[field] = true;
      *fields[field] = text_value(*entry);
    }
  }
  // An APP_VER that does not read as a version is dropped. For "1.0.3", the minor part "0.3" holds
  // a dot, so it fails.
  if (info.version && !parse_app_version(*info.version)) info.version.reset();
  return info;
}

GameInfo read_param_sfo(const std::filesystem::path& file) {
  // A larger file is no param.sfo; the little read of it is set aside.
  const std::optional<platform::FileEnd> read = platform::read_file_end(file, kParamSfoMaxBytes);
  // The parser gets only a read that starts at the file's first byte and fits within the cap.
  if (!read || read->size > kParamSfoMaxBytes || read->offset != 0) return {};
  return parse_param_sfo(read->bytes);
}

std::optional<AppVersion> parse_app_version(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> std::optional<int> {
    // Accepts "1" or "01" for a part and rejects "" or "001", so each part stays in 0..99.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const std::optional<int> major = number(text.substr(0, dot)), minor = number(text.substr(dot + 1));
  if (!major || !minor) return std::nullopt;
  return AppVersion{*major, *minor};
}
