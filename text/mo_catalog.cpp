#include "text/mo_catalog.h"

namespace {

constexpr std::uint32_t kMoMagic = 0x950412de;
// magic, revision, message count, originals table offset, translations table offset, hash size and offset
constexpr std::uint64_t kHeaderBytes = 7 * 4;
// Each table row: the string's length (without its NUL), then its offset.
constexpr std::uint64_t kRowBytes = 2 * 4;
// Revision 0 is the plain format; 1 only adds tables of system-dependent strings after the
// plain ones, which the launcher's texts never use.
constexpr std::uint32_t kLastKnownMajorRevision = 1;

class WordReader {
 public:
  explicit WordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // False when the word at `at` would reach past the end.
  bool read(std::uint64_t at, std::uint32_t& word) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    const std::uint8_t* b = bytes_.data() + at;
    word = big_endian_ ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3])
                       : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0]);
    return true;
  }

  // Picks the byte order in which the first word is the magic number; false when neither is.
  bool take_byte_order() {
    std::uint32_t magic = 0;
    for (const bool big : {false, true}) {
      big_endian_ = big;
      if (read(0, magic) && magic == kMoMagic) return true;
    }
    return false;
  }

  // The string a table row at `row` describes, when it lies inside the bytes with its NUL after it.
  bool string_at(std::uint64_t row, std::string_view& text) const {
    std::uint32_t length = 0, offset = 0;
    if (!read(row, length) || !read(row + 4, offset)) return false;
    const std::uint64_t end = std::uint64_t{offset} + length;  // where the NUL must be
    if (end >= bytes_.size() || bytes_[end] != 0) return false;
    text = std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset, length);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_endian_ = false;
};

}  // namespace

std::vector<MoEntry> read_mo(std::span<const std::uint8_t> bytes) {
  WordReader reader(bytes);
  std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (bytes.size() < kHeaderBytes || !reader.take_byte_order() || !reader.read(4, revision) || !reader.read(8, count) ||
      !reader.read(12, originals) || !reader.read(16, translations)) {
    return {};
  }
  if (revision >> 16 > kLastKnownMajorRevision) return {};
  const std::uint64_t table_bytes = std::uint64_t{count} * kRowBytes;
  for (const std::uint64_t table : {std::uint64_t{originals}, std::uint64_t{translations}}) {
    if (table > bytes.size() || bytes.size() - table < table_bytes) return {};
  }

  std::vector<MoEntry> entries;
  entries.reserve(count);  // bounded: the tables above fit in the bytes
  for (std::uint64_t i = 0; i < count; ++i) {
    MoEntry entry;
    if (reader.string_at(originals + i * kRowBytes, entry.original) &&
        reader.string_at(translations + i * kRowBytes, entry.translation)) {
      entries.push_back(entry);
    }
  }
  return entries;
}
