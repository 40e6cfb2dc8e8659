// The text conversions at the launcher's boundaries.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

TEST(Utf, ConversionsReplaceWhatIsNotText) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE", u"\u00E9\u65E5\U0001F3AE"},
      {"a\xFF" "b", u"a\uFFFD" "b"},               // a byte that never starts a character
      {"a\xC3", u"a\uFFFD"},                       // cut inside a character
      {"\xE6\x97" "x", u"\uFFFD" "x"},             // one replacement for the broken prefix
#ifndef _WIN32  // Windows replaces these by its own count, which is MultiByteToWideChar's to keep
      {"\xC0\xAF", u"\uFFFD\uFFFD"},               // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},     // an encoded surrogate
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(platform::utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(platform::utf8_from_utf16(u"\u00E9\U0001F3AE"), "\xC3\xA9\xF0\x9F\x8E\xAE");
  EXPECT_EQ(platform::utf8_from_utf16(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
