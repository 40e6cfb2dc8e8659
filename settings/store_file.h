// The disk side of a settings file: the changes not yet on disk, the version of the file they
// apply to, and the pace of its writes. `Ini` owns one and records in it what its file does
// (ini.cpp); the tabs read from it why changes are kept.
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
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "settings/text_form.h"

// A change made by the user and not yet on disk.
struct Change {
  std::string key, value;
  // The file's value of the key the change was made against (none: the key was not there),
  // and when it was made (wall clock, the unit of file stamps). A file that holds another
  // value of the key and was written after the change holds the newer choice: it stands.
  std::optional<std::string> base;
  std::int64_t made_ns = 0;
};

// Why a store keeps its changes instead of writing them, or why what it shows is not the
// file's: the user is told in plain words.
enum class HeldReason {
  none,
  no_permission,    // the system refuses the launcher the file
  in_use,           // another program holds the file open
  disk_full,        // no room on the disk
  too_large,        // the file, or the file with the changes, is larger than the launcher reads
  unread_at_start,  // the file was there at start-up but could not be read: the values shown are defaults
  being_written,    // another program is writing the file right now
  not_settings,     // the file holds what the launcher cannot write back unchanged, or links that do not end
  cannot_write,     // the system gave no reason
};

// Whether trying again can succeed without the user doing anything.
bool retry_can_succeed(HeldReason reason);
// Whether the user can mend the trouble in the file's folder (the tabs offer to open it).
bool user_can_act(HeldReason reason);

class StoreFile {
 public:
  // Changes are kept because the file cannot be read or written: the user is told.
  bool held() const { return save_asked_ && trouble_ != Trouble::none; }
  // The file is there but could not be read (the last look at it).
  bool unreadable() const { return trouble_ == Trouble::unreadable; }
  // A save was asked for and has not reached the disk yet.
  bool waiting() const { return save_asked_; }
  // Why the changes are kept, or the values shown are not the file's; none while all is well.
  HeldReason reason() const;
  // The changes kept, each key once.
  std::size_t kept_count() const { return save_asked_ ? changes.size() : 0; }

  std::vector<Change> changes;              // made since the file was last read or written, in order
  TextForm form;                            // how the file's text was stored
  std::optional<platform::FileStamp> seen;  // the file as this store last read or wrote it
  std::size_t seen_hash = 0;                // hash of its bytes
  bool seen_racy = false;                   // `seen` was taken so soon after the write that a later write could
                                            // still carry the same stamp: only the bytes can tell
  std::size_t seen_lines = 0;               // lines of that version
  // The bytes of a save, and of the look at a file this store has just written: kept from one
  // save to the next, so that quick saves of a large file do not ask for fresh memory each time.
  std::string scratch;

  // What Ini's disk side records as it goes (settings/ini.cpp).
  // The first load at start-up was made.
  void tried_at_start() { tried_at_start_ = true; }
  // A save is asked for; the kept changes wait until it is done.
  void ask_save() { save_asked_ = true; }
  // Nothing is left to save: every change is on disk, or gave way to a newer one.
  void nothing_to_save() { save_asked_ = false; }
  // The file could not be read (`reading`) or written, for `reason`.
  void trouble(bool reading, HeldReason reason);
  // The file was read again, or found gone, just now: whatever kept it from being read is over.
  void read_again();
  // The changes reached the disk; the next write may come at `next_write_ns`, the pace.
  void written(std::int64_t next_write_ns);
  // The version stamped `stamp` holds what the launcher cannot use: not read again until it moves.
  void unusable(const platform::FileStamp& stamp) { unusable_ = stamp; }
  bool is_unusable(const std::optional<platform::FileStamp>& stamp) const { return stamp && unusable_ == stamp; }
  // The file is in its writer's hands as of `now_ns`; how long it has been. And out of them.
  std::int64_t busy_for(std::int64_t now_ns);
  void not_busy() { busy_since_ns_ = -1; }
  // Read or written with trouble, or in a writer's hands: tries again at the retry pace.
  bool in_trouble() const { return trouble_ != Trouble::none || busy_since_ns_ >= 0; }
  // A new frame: the store may write again.
  void new_frame() { touched_this_frame_ = false; }
  // Whether it wrote, or tried to, in this frame; and marking that it did.
  bool touched() const { return touched_this_frame_; }
  void touch() { touched_this_frame_ = true; }
  // The write pace: whether a write may happen at `now_ns`.
  bool write_due(std::int64_t now_ns) const { return now_ns >= next_write_ns_; }
  // A store in trouble tries again at `at_ns`; whether that time has come.
  void retry_at(std::int64_t at_ns) { next_retry_ns_ = at_ns; }
  bool retry_due(std::int64_t now_ns) const { return now_ns >= next_retry_ns_; }
  // When the store next needs a frame: a held-back write's time, or the next try of a store in
  // trouble. -1: no save waits.
  std::int64_t next_need_ns() const;

 private:
  enum class Trouble { none, unreadable, unwritable };

  bool save_asked_ = false;
  Trouble trouble_ = Trouble::none;
  HeldReason reason_ = HeldReason::none;  // why, while in trouble
  bool ever_read_ = false;                // a version of the file, or its absence, has been taken
  bool tried_at_start_ = false;           // the first load has been made
  // A version found unreadable for what it holds (not for access): not read again until it moves.
  std::optional<platform::FileStamp> unusable_;
  std::int64_t busy_since_ns_ = -1;  // the file has been in its writer's hands since; -1: it is not
  bool touched_this_frame_ = false;  // wrote, or tried to, since the frame began
  std::int64_t next_write_ns_ = 0;   // the pace: no write before this
  std::int64_t next_retry_ns_ = 0;   // a held store's next try
};
