// The last lines of a failed run's log: which lines, made harmless to draw, read from no more
// than the end of the file however large or strange the file is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "models/run/log_tail.h"
#include "platform/files.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(LogTail, TakesTheLastThreeLinesWithSomethingInThem) {
  const struct {
    const char* name;
    std::string bytes;
    bool starts_mid_line;
    Lines lines;
  } cases[] = {
      {"empty", "", false, {}},
      {"only blank lines", "\n \n\t\r\n\n", false, {}},
      {"one line without its end", "alone", false, {"alone"}},
      {"fewer than three", "one\ntwo\n", false, {"one", "two"}},
      {"the last three of many", "1\n2\n3\n4\n5\n", false, {"3", "4", "5"}},
      {"blank lines between and after", "a\n\nb\n   \nc\n\n\n", false, {"a", "b", "c"}},
      {"CR LF line ends", "a\r\nb\r\nc\r\n", false, {"a", "b", "c"}},
      {"blanks at either end go", "  indented  \n\tTabbed\t\n", false, {"indented", "Tabbed"}},
      {"what a carriage return overwrote", "10%\r50%\r100%\r\ndone\n", false, {"100%", "done"}},
      {"UTF-8 stays", "caf\xC3\xA9 \xE2\x9C\x93\n", false, {"caf\xC3\xA9 \xE2\x9C\x93"}},
      {"bytes that are not UTF-8", "bad \xFF\xFE end\n", false, {"bad " + kReplacement + kReplacement + " end"}},
      {"a cut character", "cut \xE2\x9C\n", false, {"cut " + kReplacement}},
      {"control characters",
       "bell\x07 back\x08 del\x7F nul",
       false,
       {"bell" + kReplacement + " back" + kReplacement + " del" + kReplacement + " nul"}},
      // What a terminal reads as colours, cursor moves and titles is not text.
      {"colours", "\x1B[1;31mError:\x1B[0m disk full\n", false, {"Error: disk full"}},
      {"a colour of 256 and a cursor move", "\x1B[38;5;196mred\x1B[2K\x1B[?25l done\n", false, {"red done"}},
      {"a window title ended by BEL", "\x1B]0;Kavri\x07started\n", false, {"started"}},
      {"a window title ended by ESC \\", "\x1B]2;t\xC3\xADtulo\x1B\\ok\n", false, {"ok"}},
      {"a hyperlink", "see \x1B]8;;file:///log\x1B\\log\x1B]8;;\x1B\\ now\n", false, {"see log now"}},
      {"two-byte and charset sequences",
       "\x1B"
       "7saved\x1B"
       "8 \x1B(Bplain\x1B"
       "c\n",
       false,
       {"saved plain"}},
      {"a sequence cut off by the line end", "before \x1B[31\nafter \x1B]0;no end\n", false, {"before", "after"}},
      {"a lone ESC", "lone \x1B\n", false, {"lone"}},
      {"a sequence broken by a control character",
       "a\x1B[3\x07"
       "b\n",
       false,
       {"a" + kReplacement + "b"}},
      {"colours around CJK", "\x1B[32m\xE6\x88\x90\xE5\x8A\x9F\x1B[0m\n", false, {"\xE6\x88\x90\xE5\x8A\x9F"}},
      {"a carriage return before the colours", "10%\r\x1B[33m100%\x1B[0m\n", false, {"100%"}},
      {"a NUL byte", std::string("before\0after", 12), false, {"before" + kReplacement + "after"}},
      {"the piece of a line before the first line end", "ece of a line\nwhole\n", true, {"whole"}},
      // The log ends in a line longer than what was read: its end shows, marked as cut.
      {"a piece is all there is", "no line end at all", true, {"\u2026no line end at all"}},
      {"a piece and its line end", "ece of the last line\n", true, {"\u2026ece of the last line"}},
      {"a piece and blank lines", " the last line  \n \n\t\n", true, {"\u2026the last line"}},
      {"a piece after a carriage return shows whole", "ece\r50%\n", true, {"50%"}},
      {"a piece of blanks", "   \n", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_log_lines(c.bytes, c.starts_mid_line), c.lines);
  }
}

TEST(LogTail, KeepsALongLineShortAndCountsCharactersNotBytes) {
  const Lines ascii = last_log_lines(std::string(100000, 'x') + "\n", false);
  ASSERT_EQ(ascii.size(), 1u);
  EXPECT_EQ(ascii[0], std::string(kLogLineMostChars, 'x'));

  std::string checks;
  for (int i = 0; i < 1000; ++i) checks += "\xE2\x9C\x93";
  const Lines wide = last_log_lines(checks, false);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].size(), kLogLineMostChars * 3);
}

TEST(LogTail, BinaryLogGivesAtMostThreeLinesOfValidText) {
  std::string noise;
  unsigned state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(state >> 16));
  }
  const Lines lines = last_log_lines(noise, false);
  ASSERT_FALSE(lines.empty());
  ASSERT_LE(lines.size(), kLogTailLines);
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.empty());
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte " << int(byte);
    }
  }
}

// The log as the runner leaves it: the launcher's header, then whatever the child wrote.
class LogFile : public ::testing::Test {
 protected:
  const std::string header_ = "Glimwick launcher log\nCommand: \"python\" \"kavri_launch.py\"\n\n";
  fs::path write(const std::string& body) {
    pkg_.write("run.log", header_ + body);
    return pkg_ / "run.log";
  }
  TempPackage pkg_;
};

TEST_F(LogFile, TheHeaderIsNeverPartOfTheTail) {
  EXPECT_EQ(read_log_tail(write(""), header_.size()), Lines{});
  EXPECT_EQ(read_log_tail(write("only\n"), header_.size()), Lines{"only"});
  EXPECT_EQ(read_log_tail(write("Traceback\n  File x\nError: y\n"), header_.size()),
            (Lines{"Traceback", "File x", "Error: y"}));
}

TEST_F(LogFile, AHugeLogIsReadFromItsLastBytesOnly) {
  // Lines that name their own number, then one line longer than what is read of the file.
  std::string body;
  for (int i = 0; i < 200000; ++i) body += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(read_log_tail(write(body), header_.size()), (Lines{"line 199997", "line 199998", "line 199999"}));

  // Only the end of a line longer than what is read is in the read bytes: it is left out
  // while a whole line follows it, and its end shows when nothing else is there.
  const std::string longest(kLogTailBytes * 2, 'z');
  const Lines longest_end{std::string(kCutLineMark) + std::string(kLogLineMostChars - 1, 'z')};
  EXPECT_EQ(read_log_tail(write("before\n" + longest + "\nafter\n"), header_.size()), Lines{"after"});
  EXPECT_EQ(read_log_tail(write("before\n" + longest), header_.size()), longest_end);
  EXPECT_EQ(read_log_tail(write("before\n" + longest + "\n"), header_.size()), longest_end);
  EXPECT_EQ(read_log_tail(write("before\n" + longest + "\r\n\n"), header_.size()), longest_end);
}

// The last line longer than what is read, without a blank, of characters of two, three and four
// bytes: wherever in a character the read begins, the end shows as whole characters, the last.
TEST_F(LogFile, ALastLineLongerThanWhatIsReadShowsItsEndInWholeCharacters) {
  const struct {
    const char* name;
    std::string character;
  } cases[] = {{"two bytes", "\xC3\xA9"}, {"three bytes", "\xE2\x9C\x93"}, {"four bytes", "\xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    const std::size_t bytes = c.character.size();
    for (std::size_t into = 0; into < bytes; ++into) {
      SCOPED_TRACE(std::string(c.name) + ", read from byte " + std::to_string(into) + " of a character");
      // The read takes the line's last kLogTailBytes - 1 bytes and its line feed; the letters
      // that end the line set where in a character the read begins.
      const auto read_begins_at = [&](std::size_t letters) {
        return (bytes - (kLogTailBytes - 1 - letters) % bytes) % bytes;
      };
      std::size_t letters = 1;
      while (read_begins_at(letters) != into) ++letters;
      std::string line;
      for (std::size_t i = 0; i < kLogTailBytes / bytes + 10; ++i) line += c.character;
      line += std::string(letters, 'z');

      std::string expected(kCutLineMark);
      for (std::size_t i = 0; i + letters + 1 < kLogLineMostChars; ++i) expected += c.character;
      expected += std::string(letters, 'z');
      EXPECT_EQ(read_log_tail(write("before\n" + line + "\n"), header_.size()), Lines{expected});
    }
  }
}

TEST_F(LogFile, NothingToReadGivesNoLines) {
  EXPECT_EQ(read_log_tail(pkg_ / "missing.log", 0), Lines{});
  fs::create_directories(pkg_ / "directory.log");
  EXPECT_EQ(read_log_tail(pkg_ / "directory.log", 0), Lines{});
  // Cut shorter than its header since the run: nothing after the header.
  pkg_.write("short.log", "Glimwick");
  EXPECT_EQ(read_log_tail(pkg_ / "short.log", header_.size()), Lines{});
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((pkg_ / "fifo.log").c_str(), 0644), 0);
  EXPECT_EQ(read_log_tail(pkg_ / "fifo.log", 0), Lines{});
#endif
}

TEST(FileEnd, ReadsTheLastBytesButNoneBeforeTheStart) {
  TempPackage pkg;
  pkg.write("ten", "0123456789");
  const struct {
    std::uintmax_t max_bytes, from;
    const char* bytes;
    std::uintmax_t offset;
  } cases[] = {
      {100, 0, "0123456789", 0}, {4, 0, "6789", 6}, {4, 8, "89", 8}, {100, 3, "3456789", 3}, {0, 0, "", 10},
      {5, 10, "", 10},           {5, 50, "", 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.max_bytes) + " bytes from " + std::to_string(c.from));
    const auto end = platform::read_file_end(pkg / "ten", c.max_bytes, c.from);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->bytes, c.bytes);
    EXPECT_EQ(end->offset, c.offset);
    EXPECT_EQ(end->size, 10u);
  }
  EXPECT_FALSE(platform::read_file_end(pkg / "missing", 10));
}

}  // namespace
