// A key=value settings file kept as its list of lines, so that every line the launcher does
// not touch (blank lines, comments, section headers, unknown keys) survives in place. The one
// type of all three settings files: the game's, the launcher's own and the bindings file, each
// with its key rule.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "settings/clock.h"
#include "settings/key_rules.h"
#include "settings/lines.h"
#include "settings/setting_lookup.h"
#include "settings/store_file.h"

class Ini {
 public:
  explicit Ini(std::filesystem::path file = {}, KeyRule rule = KeyRule::exact, SettingsClock clock = &monotonic_ns)
      : path(std::move(file)), rule_(rule), clock_(clock), lookup_(rule) {}

  // Replaces the lines with the file's current lines, waiting a bounded while for a file that
  // another program is writing, and applies the changes not yet saved on top (and saves
  // them); a missing file is an empty store. A file that is there but cannot be read leaves
  // the lines as they were and the store `unreadable`.
  void load();
  // The value of the last line that holds a setting of `key` under the key rule.
  bool find(const std::string& key, std::string& value) const;
  std::string str(const std::string& key, const std::string& fallback) const;
  // The value read as a base-10 int (leading blanks, sign, digits, junk after them ignored);
  // the fallback when absent, without digits or outside the int range.
  int num(const std::string& key, int fallback) const;
  // Rewrites every line of `key` (or appends one) and saves.
  void set(const std::string& key, const std::string& value);
  // The same, without the save: for several changes that one save takes together.
  void change(const std::string& key, const std::string& value);
  // Writes the changes, merged into whatever the file holds now (see StoreFile): at once,
  // unless this store already wrote in this frame or its pace holds the write back; then
  // `sync` writes them when their time comes. A lone change is therefore on disk when `set`
  // returns; code that needs every change on disk at a given moment calls `flush`. While the
  // file cannot be read or written, nothing is written over it and the changes are kept.
  void save();
  // Writes whatever waits, now, waiting up to two seconds for a file another program is
  // writing. True when nothing waits afterwards.
  bool flush();
  // Once per frame (the frame loop's settings sync), with the clock's reading for the frame: a
  // new frame begins; what waits for its time is written once that time has come, and a held
  // store, or one whose file could not be read, tries again at its pace.
  void sync(std::int64_t now_ns);
  // Reads the file again if another program changed it since the store last read or wrote it,
  // and applies the kept changes on top. A file in its writer's hands is left for next time.
  void reload_if_changed();
  // The same at most every 700 ms, with the clock's reading for the frame: once a frame while
  // a tab shows the file, so that it shows what the game will read.
  void follow(std::int64_t now_ns);
  static constexpr std::int64_t kFollowSpacingNs = 700'000'000;
  // When the store next needs a frame of the loop: a held-back write's time, or a held
  // store's next try. -1: nothing waits.
  std::int64_t next_need_ns() const { return disk.next_need_ns(); }
  // When `follow` next looks at the file, for a tab that shows it; `now_ns` when it never has.
  std::int64_t next_follow_ns(std::int64_t now_ns) const {
    return last_follow_ns_ ? *last_follow_ns_ + kFollowSpacingNs : now_ns;
  }
  // Changes are kept because the file cannot be read or written: the tab says so.
  bool held() const { return disk.held(); }
  // The last look at the file found it there but unreadable.
  bool unreadable() const { return disk.unreadable(); }
  // Why the changes are kept, or the values shown are not the file's (see HeldReason).
  HeldReason reason() const { return disk.reason(); }
  // The store's clock, as its pace reads it.
  std::int64_t now_ns() const { return clock_(); }

  std::filesystem::path path;  // set once, when the store is made
  Lines lines;
  StoreFile disk;  // the changes not yet on disk and the file's version

 private:
  // How bringing the lines up to the file went.
  enum class CatchUp { same, taken, missing, failed, busy };
  // A version of the file, decoded.
  struct Base {
    Lines lines;
    TextForm form;
    platform::FileStamp stamp;
    std::size_t hash = 0;
  };
  // How reading a base went.
  enum class Got { base, same_bytes, missing, unreadable, unusable, busy };

  // Reads the file as a base for the lines. A read that looks cut short (empty, ending in the
  // middle of a line, fewer lines than the version read before) of a file written within the
  // last second may be another program's write half done: it is no base, and is read again
  // until it holds still, for at most `patience_ns`. `same_bytes`: the version taken last,
  // unless `always`. `why` says why a read failed.
  Got read_base(platform::ReadPatience patience, std::int64_t patience_ns, bool always, Base& base,
                platform::FileTrouble& why);
  // Takes `base` as the lines, with the kept changes on top; a kept change whose key the file
  // has changed since the change was made gives way.
  void take_base(Base&& base);
  // No file: the kept changes are all there is.
  void take_missing();
  // Reads the file again (waiting as the patience says) when it moved since this store last
  // read or wrote it, and takes it as the new base under the kept changes.
  CatchUp catch_up(platform::ReadPatience patience, std::int64_t patience_ns);
  // Brings the lines up to the file and writes them, only over the version they were merged
  // into; false (and a try later) when it could not.
  bool write_now(std::int64_t now_ns, platform::ReadPatience patience, std::int64_t patience_ns);
  // Asks for the kept changes to be written: at once when the pace allows, else by `sync`.
  void write_or_wait(std::int64_t now_ns);
  // Schedules the next try of a store in trouble; false.
  bool try_later(std::int64_t now_ns);

  KeyRule rule_;
  SettingsClock clock_;
  std::optional<std::int64_t> last_follow_ns_;  // the last look `follow` took
  mutable SettingLookup lookup_;
};
