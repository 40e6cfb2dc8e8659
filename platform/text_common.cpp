// Conversions that are the same on every platform.
#include "platform/text.h"

namespace platform {

// The byte count follows from the range: U+20AC is below 0x10000, so it takes three bytes, E2 82
// AC, with the top bits in the lead byte and six bits in each continuation byte.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool next_code_point(std::string_view utf8, std::size_t& i, char32_t& cp) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  }
  // Length and the allowed range of the second byte (which rules out overlong forms,
  // surrogates and values above U+10FFFF); later bytes are always 80..BF.
  std::size_t length = 0;
  // Leads C0 and C1 fall to the else branch, because any two-byte form that starts with them is
  // overlong.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
    // E0 below A0 would be overlong; ED above 9F would encode a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
    // F0 below 90 would be overlong; F4 above 8F would exceed U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    cp = U'\uFFFD';
    ++i;
    return false;
  }
  std::size_t taken = 1;
  // Stopping at the text's end makes a sequence that is cut short consume only the bytes that are
  // there.
  while (taken < length && i + taken < utf8.size()) {
    const unsigned char next = byte(i + taken);
    if (next < low || next > high) break;
    cp = (cp << 6) | (next & 0x3F);
    // Only the second byte has a narrowed range.
    low = 0x80, high = 0xBF;
    ++taken;
  }
  // For E0 80, the 80 breaks the loop with taken 1, so only E0 is consumed. The 80 then comes next
  // as a lead byte and gives a second U+FFFD.
  i += taken;
  if (taken == length) return true;
  // A broken sequence stands for one U+FFFD, however many of its bytes came.
  cp = U'\uFFFD';
  return false;
}

std::string utf8_from_utf16(std::u16string_view utf16) {
  std::string out;
  // Each unit gives at least one byte, so the size is a lower bound.
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and the low unit is skipped.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace platform
