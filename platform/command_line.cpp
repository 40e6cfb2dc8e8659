/*
 * Builds the Windows command line for a spawn, quoting each argument so that the child's C runtime
 * splits it back exactly.
 */
#include "platform/command_line.h"

#include "platform/text.h"

namespace platform {

std::u16string quote(std::u16string_view argument) {
  std::u16string quoted(1, u'"');
  size_t pending_backslashes = 0;
  for (const char16_t unit : argument) {
    if (unit == u'\\') {
      ++pending_backslashes;
    } else if (unit == u'"') {
      // Backslashes before a literal quote are doubled, and one more escapes the quote: two
      // pending backslashes become five, then the quote.
      quoted.append(2 * pending_backslashes + 1, u'\\');
      quoted.push_back(u'"');
      pending_backslashes = 0;
    } else {
      quoted.append(pending_backslashes, u'\\');
      quoted.push_back(unit);
      pending_backslashes = 0;
    }
  }
  // Trailing backslashes are doubled so that the closing quote is not escaped.
  quoted.append(2 * pending_backslashes, u'\\');
  quoted.push_back(u'"');
  return quoted;
}

std::u16string command_line(const SpawnRequest& request) {
  std::u16string line = quote(utf16_from_path(request.program));
  for (std::size_t i = 1; i < request.argv.size(); ++i) {
    line += u' ';
    line += quote(utf16_from_utf8(request.argv[i]));
  }
  return line;
}

}  // namespace platform
