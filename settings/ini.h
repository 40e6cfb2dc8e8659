// A small key=value settings file kept as its list of lines, so that every line the launcher
// does not touch (blank lines, comments, section headers, unknown keys) survives in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class Ini {
 public:
  explicit Ini(std::filesystem::path file = {}) : path(std::move(file)) {}

  // Replaces the lines with the file's current lines; a missing file is an empty store. A file
  // that is there but cannot be read whole (see platform::read_settings_file) leaves the lines
  // as they were and marks the store `unreadable`.
  void load();
  // The value of the last line whose key part (everything before the first "=") equals `key`.
  bool find(const std::string& key, std::string& value) const;
  std::string str(const std::string& key, const std::string& fallback) const;
  // The value read as a base-10 int (leading blanks, sign, digits, junk after them ignored);
  // the fallback when absent, without digits or outside the int range.
  int num(const std::string& key, int fallback) const;
  // Rewrites every line of `key` (or appends one) and saves the file at once.
  void set(const std::string& key, const std::string& value);
  // Writes the lines back; the old file survives any failure whole. While the store is
  // `unreadable` and its file is still there, nothing is written: the file may hold settings
  // this store never saw, and the change stays in memory.
  void save();

  std::filesystem::path path;  // set once, when the store is made
  std::vector<std::string> lines;
  bool unreadable = false;  // the last load found a file it could not read
};

// Splits file bytes into lines. A line ends at LF, together with every CR and LF before it; a
// CR that is followed by anything else ends a line too, as old Mac files end their lines. A
// last line without a line end still counts; the empty remainder after a final line end does
// not.
std::vector<std::string> split_lines(const std::string& bytes);
// Joins lines, each followed by the platform's text-mode line end.
std::string join_lines(const std::vector<std::string>& lines);
