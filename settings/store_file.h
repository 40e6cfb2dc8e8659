// The disk side of a settings file: the changes not yet on disk, the version of the file they
// apply to, and the pace of its writes. `Ini` owns one and works it (ini_disk.cpp).
//
// Every change is kept, in order, until the file holds it. A save first looks whether the file
// moved since the store last read or wrote it (another launcher, the game, an editor); if so it
// reads the file again and applies the kept changes on top, so another program's lines survive
// byte for byte and only a change to the same key wins over theirs. A file that cannot be read
// (no access, too large, held by another program, text that could not be written back without
// harm, links that do not end) or not be written (no room, held) is never written over: the
// changes stay, the store is `held`, and it tries again at every change and a few times a
// second. Reloads re-apply the changes too.
//
// Writes keep the frame pace: a store writes at most once between two calls of `sync` (one
// frame), and after a write it lets a few times that write's own cost pass before the next,
// so quick changes (a slider dragged, many clicks) are coalesced. A change after a quiet while
// is written at once, within the frame that made it; a held-back one is written by `sync` as
// soon as its time comes, or by `flush` at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/text_form.h"

// A change made by the user and not yet on disk.
struct Change {
  std::string key, value;
};

class StoreFile {
 public:
  // Changes are kept because the file cannot be read or written: the user is told.
  bool held() const { return save_asked_ && trouble_ != Trouble::none; }
  // The file is there but could not be read (the last look at it).
  bool unreadable() const { return trouble_ == Trouble::unreadable; }
  // A save was asked for and has not reached the disk yet.
  bool waiting() const { return save_asked_; }

  std::vector<Change> changes;  // made since the file was last read or written, in order
  TextForm form;                // how the file's text was stored
  std::optional<platform::FileStamp> seen;  // the file as this store last read or wrote it
  std::size_t seen_hash = 0;                // hash of its bytes
  bool seen_racy = false;  // `seen` was taken so soon after the write that a later write could
                           // still carry the same stamp: only the bytes can tell

 private:
  friend class Ini;  // the disk side's work, in ini_disk.cpp
  enum class Trouble { none, unreadable, unwritable };

  bool save_asked_ = false;
  Trouble trouble_ = Trouble::none;
  // A version found unreadable for what it holds (not for access): not read again until it moves.
  std::optional<platform::FileStamp> unusable_;
  std::int64_t busy_since_ns_ = -1;  // the file has been in its writer's hands since; -1: it is not
  bool touched_this_frame_ = false;  // wrote, or tried to, since the frame began
  std::int64_t next_write_ns_ = 0;   // the pace: no write before this
  std::int64_t next_retry_ns_ = 0;   // a held store's next try
  // The bytes of a save, and of the look at a file this store has just written: kept from one
  // save to the next, so that quick saves of a large file do not ask for fresh memory each time.
  std::string scratch_;
};
