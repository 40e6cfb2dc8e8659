/*
 * Turns the end of a run's log into the few lines shown under a failed run. read_log_tail reads
 * the file's end past the launcher's header, last_log_lines splits it from the back, and
 * shown_line makes each line drawable.
 */
#include "launcher/run/log_tail.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// One line of the log (without its line feed) as it may be drawn.
std::string shown_line(std::string_view raw) {
  while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  // Keeps only the text after the last carriage return, as a terminal shows a line redrawn over
  // itself: "50%\r100%" shows "100%".
  const std::size_t carriage_return = raw.rfind('\r');
  if (carriage_return != std::string_view::npos) raw.remove_prefix(carriage_return + 1);

  std::string line;
  char32_t cp = 0;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < raw.size() && chars < kLogLineMostChars; ++chars) {
    const bool valid = platform::next_code_point(raw, i, cp);
    // Invalid bytes and control characters become U+FFFD, except a tab, which becomes a space.
    if (!valid || platform::is_control(cp)) cp = cp == U'\t' ? U' ' : kReplacement;
    platform::append_utf8(line, cp);
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string> last_log_lines(std::string_view bytes, bool starts_mid_line) {
  if (starts_mid_line) {
    const std::size_t first_end = bytes.find('\n');
    // A read that began inside the body drops everything up to its first line feed, which is a
    // partial line.
    if (first_end != std::string_view::npos) bytes.remove_prefix(first_end + 1);
  }
  std::vector<std::string> lines;
  std::size_t end = bytes.size();
  // Walks back from the end. Blank lines do not count toward kLogTailLines, and the vector is
  // reversed into file order afterwards.
  while (lines.size() < kLogTailLines) {
    const std::size_t newline = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    std::string line = shown_line(bytes.substr(start, end - start));
    if (!line.empty()) lines.push_back(std::move(line));
    if (newline == std::string_view::npos) break;
    end = newline;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> read_log_tail(const std::filesystem::path& log, std::uintmax_t body_offset) {
  const std::optional<platform::FileEnd> end = platform::read_file_end(log, kLogTailBytes, body_offset);
  if (!end) return {};
  // An offset past body_offset means the read began after the body's start, so possibly mid-line.
  return last_log_lines(end->bytes, end->offset > body_offset);
}
