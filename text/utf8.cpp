#include "text/utf8.h"

std::size_t utf8_cut(std::string_view text, std::size_t at) {
  constexpr std::size_t kLongestCharacter = 4;
  if (at >= text.size()) return text.size();
  const auto continues = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  // A character's lead byte lies at most three bytes before its last byte.
  for (std::size_t back = 0; back + 1 < kLongestCharacter && at > 0 && continues(at); ++back) --at;
  return at;
}
