#include "settings/text_form.h"

#include <functional>

#include "platform/platform.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kUtf32LeBom{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BeBom{"\0\0\xFE\xFF", 4};
constexpr std::string_view kUtf16LineEnd = "\r\n";  // Notepad's, for a file that has none yet

void append_utf16(std::string& out, char32_t unit, bool big_endian) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

// UTF-16 bytes (after the byte-order mark) as UTF-8; false on an odd length or an unpaired
// surrogate, which no UTF-8 could give back.
bool utf8_from_utf16_bytes(std::string_view body, bool big_endian, std::string& out) {
  if (body.size() % 2 != 0) return false;
  const auto unit = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(body[at]), second = static_cast<unsigned char>(body[at + 1]);
    return big_endian ? (first << 8) | second : (second << 8) | first;
  };
  out.clear();
  out.reserve(body.size() / 2 * 3);
  for (size_t at = 0; at < body.size(); at += 2) {
    char32_t c = unit(at);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (at + 2 >= body.size()) return false;
      const char32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    platform::append_utf8(out, c);
  }
  return true;
}

// UTF-8 text as UTF-16 bytes appended to `out`; false for anything that is not UTF-8 (bytes
// that start no character, cut or overlong sequences, surrogates, beyond U+10FFFF).
bool append_utf16_from_utf8(std::string& out, std::string_view text, bool big_endian) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    if (!platform::next_code_point(text, at, c)) return false;
    if (c >= 0x10000) {
      append_utf16(out, 0xD800 + ((c - 0x10000) >> 10), big_endian);
      append_utf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big_endian);
    } else {
      append_utf16(out, c, big_endian);
    }
  }
  return true;
}

bool is_utf16(TextForm::Encoding encoding) {
  return encoding == TextForm::Encoding::utf16le || encoding == TextForm::Encoding::utf16be;
}

// `lines`, each followed by the platform's text-mode line end, after what `bytes` holds.
void append_joined(const Lines& lines, std::string& bytes) {
  bytes.reserve(bytes.size() + lines.text_size() + lines.size() * platform::kLineEnd.size());
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += platform::kLineEnd;
  }
}

}  // namespace

bool decode_settings_text(std::string bytes, Lines& lines, TextForm& form) {
  form = TextForm{};
  if (bytes.starts_with(kUtf32LeBom) || bytes.starts_with(kUtf32BeBom)) return false;
  const bool big_endian = bytes.starts_with(kUtf16BeBom);
  if (!big_endian && !bytes.starts_with(kUtf16LeBom)) {
    form.final_line_end = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
    lines.assign_split(std::move(bytes));
    return true;
  }
  form.encoding = big_endian ? TextForm::Encoding::utf16be : TextForm::Encoding::utf16le;
  std::string text;
  if (!utf8_from_utf16_bytes(std::string_view(bytes).substr(kUtf16LeBom.size()), big_endian, text)) return false;
  const size_t first_end = text.find_first_of("\r\n");
  if (first_end == std::string::npos) {
    form.line_end = kUtf16LineEnd;
  } else {
    form.line_end = text.compare(first_end, 2, "\r\n") == 0 ? "\r\n" : std::string(1, text[first_end]);
  }
  form.final_line_end = text.empty() || text.back() == '\n' || text.back() == '\r';
  lines.assign_split(std::move(text));
  // Written back with one line end throughout: only a file that comes back byte for byte is
  // one a save cannot harm.
  std::string again;
  return encode_settings_text(lines, form, again) && again == bytes;
}

bool encode_settings_text(const Lines& lines, const TextForm& form, std::string& bytes) {
  bytes.clear();  // the buffer is kept: a store saves into the same one every time
  if (!is_utf16(form.encoding)) {
    append_joined(lines, bytes);
    return true;
  }
  const bool big_endian = form.encoding == TextForm::Encoding::utf16be;
  const std::string_view mark = big_endian ? kUtf16BeBom : kUtf16LeBom;
  bytes.reserve(mark.size() + 2 * (lines.text_size() + lines.size() * form.line_end.size()));
  bytes.append(mark.data(), mark.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && !append_utf16_from_utf8(bytes, form.line_end, big_endian)) return false;
    if (!append_utf16_from_utf8(bytes, lines[i], big_endian)) return false;
  }
  return !(form.final_line_end && !lines.empty()) || append_utf16_from_utf8(bytes, form.line_end, big_endian);
}
