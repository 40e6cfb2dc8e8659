// The last lines of a failed run's log, read once when the run ends and shown under its red
// line, so that the cause is often visible without opening anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Only the end of a log is read, however large it grew.
inline constexpr std::size_t kLogTailBytes = 64 * 1024;
inline constexpr std::size_t kLogTailLines = 3;
// A line keeps at most this many characters: more than the column shows in the narrowest font.
inline constexpr std::size_t kLogLineMostChars = 200;
// A line that is the end of one longer than what is read begins with this, where its beginning
// was cut (an ellipsis); the LAUNCHER tab draws such a line by its end.
inline constexpr std::string_view kCutLineMark = "\u2026";
inline bool shows_line_end(std::string_view line) { return line.starts_with(kCutLineMark); }

// A failed run's log as the LAUNCHER tab shows it under the red line.
struct FailedRunLog {
  std::filesystem::path file;
  std::vector<std::string> last_lines;  // oldest first, at most kLogTailLines
};

// The last kLogTailLines lines of `bytes` that hold more than blanks, oldest first, fit to
// draw: a console shows only what follows a carriage return, so the line does too; terminal
// sequences (colours and cursor moves, ESC [ ... m, window titles, ESC ] ... BEL) go; each byte
// sequence that is not UTF-8 and each control character left becomes U+FFFD (a tab a blank);
// blanks at either end go; at most kLogLineMostChars characters stay. `starts_mid_line`: the bytes
// begin inside a line, and that piece is left out while a line with something in it follows;
// otherwise (the log's last line is longer than the bytes) its end is the line: kCutLineMark,
// then its last characters, whole ones, kLogLineMostChars in all.
std::vector<std::string> last_log_lines(std::string_view bytes, bool starts_mid_line);

// last_log_lines of at most the last kLogTailBytes of `log`, after its first `body_offset`
// bytes (the header the launcher wrote before the child's output). Empty when nothing can be
// read.
std::vector<std::string> read_log_tail(const std::filesystem::path& log, std::uintmax_t body_offset);
