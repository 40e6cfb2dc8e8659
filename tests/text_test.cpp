// The text conversions at the launcher's boundaries.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "text/utf8.h"
#include "ui/text.h"

namespace {

TEST(Utf, ConversionsReplaceWhatIsNotText) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE", u"\u00E9\u65E5\U0001F3AE"},
      {"a\xFF"
       "b",
       u"a\uFFFD"
       "b"},                  // a byte that never starts a character
      {"a\xC3", u"a\uFFFD"},  // cut inside a character
      {"\xE6\x97"
       "x",
       u"\uFFFD"
       "x"},                          // one replacement for the broken prefix
#ifndef _WIN32                        // Windows replaces these by its own count, which is MultiByteToWideChar's to keep
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(platform::utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(platform::utf8_from_utf16(u"\u00E9\U0001F3AE"), "\xC3\xA9\xF0\x9F\x8E\xAE");
  EXPECT_EQ(platform::utf8_from_utf16(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

// A cut of a text never falls inside a UTF-8 character: the GUI library's text measure can stop
// in the middle of one where a broken sequence before it swallowed its first bytes.
TEST(Utf8Cut, FallsBetweenWholeCharacters) {
  const std::string mixed =
      "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE"
      "b";  // a, é, 日, 🎮, b
  const struct {
    std::string text;
    std::size_t at, cut;
  } cases[] = {
      {mixed, 0, 0},
      {mixed, 1, 1},
      {mixed, 2, 1},
      {mixed, 3, 3},
      {mixed, 4, 3},
      {mixed, 5, 3},
      {mixed, 6, 6},
      {mixed, 7, 6},
      {mixed, 8, 6},
      {mixed, 9, 6},
      {mixed, 10, 10},
      {mixed, 11, 11},
      {mixed, 99, 11},
      // Stray continuation bytes: at most three are stepped back over, as no character is longer.
      {"x\x80\x80\x80\x80\x80y", 5, 2},
      {"\x80\x80", 2, 2},
      {"\x80\x80"
       "z",
       1, 0},
      // A broken lead keeps its place; the cut lands on the character after it.
      {"\xE6"
       "\xE6\x97\xA5",
       1, 1},
      {"\xE6"
       "\xE6\x97\xA5",
       3, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_cut(c.text, c.at), c.cut) << c.at << " in " << c.text;
  }
}

}  // namespace
