// A small key=value settings file kept as its list of lines, so that every line the launcher
// does not touch (blank lines, comments, section headers, unknown keys) survives in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/store_file.h"

class Ini {
 public:
  explicit Ini(std::filesystem::path file = {}) : path(std::move(file)) {}

  // Replaces the lines with the file's current lines, waiting a bounded while for a file that
  // another program is writing, and applies the changes not yet saved on top (and saves
  // them); a missing file is an empty store. A file that is there but cannot be read leaves
  // the lines as they were and the store `unreadable`.
  void load();
  // The value of the last line whose key part (everything before the first "=") equals `key`.
  bool find(const std::string& key, std::string& value) const;
  std::string str(const std::string& key, const std::string& fallback) const;
  // The value read as a base-10 int (leading blanks, sign, digits, junk after them ignored);
  // the fallback when absent, without digits or outside the int range.
  int num(const std::string& key, int fallback) const;
  // Rewrites every line of `key` (or appends one) and saves.
  void set(const std::string& key, const std::string& value);
  // Writes the changes, merged into whatever the file holds now (see StoreFile): at once,
  // unless this store already wrote in this frame or its pace holds the write back; then
  // `sync` writes them when their time comes. A lone change is therefore on disk when `set`
  // returns; code that needs every change on disk at a given moment calls `flush`. While the
  // file cannot be read or written, nothing is written over it and the changes are kept.
  void save();
  // Writes whatever waits, now. True when nothing waits afterwards.
  bool flush();
  // Once per frame (the frame loop's settings sync), with the monotonic clock.
  void sync(std::int64_t now_ns);
  // Changes are kept because the file cannot be read or written: the tab says so.
  bool held() const { return disk.held(); }
  // The last look at the file found it there but unreadable.
  bool unreadable() const { return disk.unreadable(); }

  std::filesystem::path path;  // set once, when the store is made
  Lines lines;
  StoreFile disk{KeyRule::exact};  // the changes not yet on disk and the file's version

 private:
  mutable SettingLookup lookup_{KeyRule::exact};
};
