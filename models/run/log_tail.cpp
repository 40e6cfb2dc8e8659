#include "models/run/log_tail.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char32_t kReplacement = U'\uFFFD';
constexpr char kEscape = '\x1B';
constexpr char kBell = '\x07';

bool in_range(char c, unsigned char low, unsigned char high) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

// Where the terminal sequence that starts with the ESC at `i` ends (one past its last byte).
// A control sequence (ESC [) runs through its parameter and intermediate bytes to its final
// byte; a command string (ESC ] and the other string introducers ESC P, X, ^ and _) to BEL or
// to ESC \; any other escape sequence through its intermediate bytes to its final byte. One
// cut off by the end of the line ends there.
std::size_t sequence_end(std::string_view line, std::size_t i) {
  std::size_t at = i + 1;
  if (at == line.size()) return at;
  const char kind = line[at++];
  if (kind == '[') {
    while (at < line.size() && in_range(line[at], 0x30, 0x3F)) ++at;
    while (at < line.size() && in_range(line[at], 0x20, 0x2F)) ++at;
    return at < line.size() && in_range(line[at], 0x40, 0x7E) ? at + 1 : at;
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    for (; at < line.size(); ++at) {
      if (line[at] == kBell) return at + 1;
      if (line[at] == kEscape && at + 1 < line.size() && line[at + 1] == '\\') return at + 2;
    }
    return at;
  }
  --at;
  while (at < line.size() && in_range(line[at], 0x20, 0x2F)) ++at;
  return at < line.size() && in_range(line[at], 0x30, 0x7E) ? at + 1 : at;
}

// The line without the sequences a terminal reads as colours, cursor moves or titles: a
// console shows none of them as text, and neither does the launcher.
std::string without_terminal_sequences(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t escape = line.find(kEscape, i);
    text.append(line.substr(i, escape == std::string_view::npos ? std::string_view::npos : escape - i));
    if (escape == std::string_view::npos) break;
    i = sequence_end(line, escape);
  }
  return text;
}

// `text` as it may be drawn, at most `most_chars` characters of it from its start: each byte
// sequence that is not UTF-8 and each control character becomes U+FFFD, a tab a blank.
std::string drawable(std::string_view text, std::size_t most_chars) {
  std::string line;
  char32_t cp = 0;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < most_chars; ++chars) {
    const bool valid = platform::next_code_point(text, i, cp);
    if (!valid || platform::is_control(cp)) cp = cp == U'\t' ? U' ' : kReplacement;
    platform::append_utf8(line, cp);
  }
  return line;
}

std::string without_blanks_around(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// Where the last `chars` characters of valid UTF-8 `line` begin.
std::size_t last_chars_start(std::string_view line, std::size_t chars) {
  std::size_t at = line.size();
  for (std::size_t taken = 0; at > 0 && taken < chars; ++taken) {
    do {
      --at;
    } while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
  }
  return at;
}

// One line of the log (without its line feed) as it may be drawn: what a console shows of it.
// `begins_unread`: the line began before the bytes read, so its end is what is drawn, after
// kCutLineMark, unless a carriage return in it shows the console's line from there, whole.
std::string shown_line(std::string_view raw, bool begins_unread) {
  while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  const std::size_t carriage_return = raw.rfind('\r');
  if (carriage_return != std::string_view::npos) {
    raw.remove_prefix(carriage_return + 1);
    begins_unread = false;
  }
  if (!begins_unread) return without_blanks_around(drawable(without_terminal_sequences(raw), kLogLineMostChars));

  // The bytes read may begin inside a character: the rest of its bytes are no character of
  // their own, and would show as replacement characters.
  for (int i = 0; i < 3 && !raw.empty() && (static_cast<unsigned char>(raw.front()) & 0xC0) == 0x80; ++i) {
    raw.remove_prefix(1);
  }
  const std::string text = without_terminal_sequences(raw);
  std::string line = drawable(text, text.size());
  line.erase(line.find_last_not_of(' ') + 1);            // all of it when it is all blanks
  const std::size_t kept_chars = kLogLineMostChars - 1;  // the mark is one character
  line = without_blanks_around(line.substr(last_chars_start(line, kept_chars)));
  return line.empty() ? line : std::string(kCutLineMark) + line;
}

}  // namespace

std::vector<std::string> last_log_lines(std::string_view bytes, bool starts_mid_line) {
  // The piece of a line that began before the bytes: only its end was read.
  std::string_view piece;
  if (starts_mid_line) {
    const std::size_t first_end = bytes.find('\n');
    piece = bytes.substr(0, first_end);
    bytes.remove_prefix(first_end == std::string_view::npos ? bytes.size() : first_end + 1);
  }
  std::vector<std::string> lines;
  std::size_t end = bytes.size();
  while (lines.size() < kLogTailLines && end > 0) {
    const std::size_t newline = bytes.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    std::string line = shown_line(bytes.substr(start, end - start), false);
    if (!line.empty()) lines.push_back(std::move(line));
    if (newline == std::string_view::npos) break;
    end = newline;
  }
  // A log that ends in a line longer than what is read shows that line's end.
  if (lines.empty() && starts_mid_line) {
    std::string line = shown_line(piece, true);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> read_log_tail(const std::filesystem::path& log, std::uintmax_t body_offset) {
  const std::optional<platform::FileEnd> end = platform::read_file_end(log, kLogTailBytes, body_offset);
  if (!end) return {};
  return last_log_lines(end->bytes, end->offset > body_offset);
}
