// A settings file kept as its lines (ini.h): lookups and changes, and the disk side: reading
// the file without taking a half-written one, writing it safely at the frame's pace and never
// over a version it did not merge, and keeping the changes its file cannot take yet.
#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/platform.h"

namespace {

// After a write that took t, the next one waits another kSpacingPerCost times t: while changes
// come quickly, writing takes at most a quarter of the time. A save here costs a few
// milliseconds, nearly all of it the flush to the disk (bench/store_bench.cpp).
constexpr std::int64_t kSpacingPerCost = 3;
// A held store tries again this often besides at every change, as does a store whose file
// could not be read: a failed try costs little, and a few a second find the file soon enough.
constexpr std::int64_t kRetrySpacingNs = 250'000'000;
// A file that is still in its writer's hands after this long counts as unreadable. Longer than
// kFreshNs, so that a file that merely looks cut short is taken once it has held still.
constexpr std::int64_t kBusyAtMostNs = 3'000'000'000;
// How far apart two writes may lie and still get the same time stamp: a FAT volume keeps
// times in steps of two seconds, others in steps of a clock tick.
constexpr std::int64_t kStampTickNs = 2'000'000'000;
// A writer that cuts a file to nothing and writes it again (in place) may pause between the
// two for hundreds of milliseconds: a file that looks cut short and was written within this
// long is taken for such a write half done.
constexpr std::int64_t kFreshNs = 1'000'000'000;
// How long a load at start-up, and a flush before a run or at the end, wait for such a file.
constexpr std::int64_t kLoadPatienceNs = 1'500'000'000;
constexpr std::int64_t kFlushPatienceNs = 2'000'000'000;
constexpr auto kLookAgain = std::chrono::milliseconds(20);
// A save that finds the file moved under it merges again, this many times at most in a row;
// then the writer is busy, and the store tries again later.
constexpr int kMostMerges = 5;

std::size_t hash_of(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// The value of the last setting of `key` in `lines`.
std::optional<std::string> value_in(const Lines& lines, KeyRule rule, const std::string& key) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (!is_setting_of(lines[i], rule, key)) continue;
    std::string_view k, v;
    parse_setting(lines[i], rule, k, v);
    return std::string(v);
  }
  return std::nullopt;
}

}  // namespace

// ---- the store's record of its file ---------------------------------------------------------

HeldReason StoreFile::reason() const {
  if (trouble_ == Trouble::unreadable && tried_at_start_ && !ever_read_) return HeldReason::unread_at_start;
  if (trouble_ == Trouble::none || !save_asked_) return HeldReason::none;
  return reason_;
}

void StoreFile::trouble(bool reading, HeldReason reason) {
  trouble_ = reading ? Trouble::unreadable : Trouble::unwritable;
  reason_ = reason;
}

void StoreFile::read_again() {
  ever_read_ = true;
  unusable_.reset();
  busy_since_ns_ = -1;
  if (trouble_ == Trouble::unreadable) trouble_ = Trouble::none;
}

void StoreFile::written(std::int64_t next_write_ns) {
  changes.clear();
  save_asked_ = false;
  trouble_ = Trouble::none;
  busy_since_ns_ = -1;
  next_write_ns_ = next_write_ns;
}

std::int64_t StoreFile::busy_for(std::int64_t now_ns) {
  if (busy_since_ns_ < 0) busy_since_ns_ = now_ns;
  return now_ns - busy_since_ns_;
}

std::int64_t StoreFile::next_need_ns() const {
  if (!save_asked_) return -1;
  return in_trouble() ? next_retry_ns_ : next_write_ns_;
}

bool retry_can_succeed(HeldReason reason) {
  switch (reason) {
    case HeldReason::in_use:
    case HeldReason::disk_full:
    case HeldReason::being_written:
    case HeldReason::cannot_write: return true;
    default: return false;
  }
}

bool user_can_act(HeldReason reason) {
  switch (reason) {
    case HeldReason::no_permission:
    case HeldReason::disk_full:
    case HeldReason::too_large:
    case HeldReason::unread_at_start:
    case HeldReason::not_settings: return true;
    default: return false;
  }
}

// ---- Ini ---------------------------------------------------------------------------------------

namespace {

HeldReason reason_of(platform::FileTrouble why, bool reading) {
  switch (why) {
    case platform::FileTrouble::no_permission: return HeldReason::no_permission;
    case platform::FileTrouble::in_use: return HeldReason::in_use;
    case platform::FileTrouble::disk_full: return HeldReason::disk_full;
    case platform::FileTrouble::too_large: return HeldReason::too_large;
    default: return reading ? HeldReason::not_settings : HeldReason::cannot_write;
  }
}

}  // namespace

void Ini::load() {
  disk.tried_at_start();
  if (path.empty()) {
    lines.clear();
    return;
  }
  const std::int64_t now_ns = clock_();
  Base base;
  platform::FileTrouble why = platform::FileTrouble::none;
  switch (read_base(platform::ReadPatience::wait, kLoadPatienceNs, true, base, why)) {
    case Got::base:
    case Got::same_bytes: take_base(std::move(base)); break;
    case Got::missing: take_missing(); break;
    // What is held stays: for the first load that is nothing, for a reload the lines read last.
    case Got::unreadable: disk.trouble(true, reason_of(why, true)); return;
    case Got::unusable:
      disk.unusable(base.stamp);
      disk.trouble(true, HeldReason::not_settings);
      return;
    case Got::busy: disk.trouble(true, HeldReason::being_written); return;
  }
  if (disk.waiting()) write_or_wait(now_ns);
}

void Ini::change(const std::string& key, const std::string& value) {
  // A later change of a key takes the earlier one's place: applied in order the two give the
  // same lines, and the list stays as short as the number of keys changed. It keeps the value
  // the first was made against: the file has not held the first.
  bool kept = false;
  for (Change& c : disk.changes) {
    if (c.key == key) {
      c.value = value;
      c.made_ns = platform::wall_clock_ns();
      kept = true;
    }
  }
  if (!kept) {
    // No change of the key is kept, so the lines hold the file's value of it.
    std::string was;
    std::optional<std::string> base;
    if (find(key, was)) base = std::move(was);
    disk.changes.push_back({key, value, std::move(base), platform::wall_clock_ns()});
  }
  apply_setting(lines, rule_, key, value);
}

void Ini::save() { write_or_wait(clock_()); }

void Ini::write_or_wait(std::int64_t now_ns) {
  disk.ask_save();
  if (disk.touched()) return;  // one write a frame; the next frame's sync takes it
  // A held store tries at every change; a well one keeps the pace.
  if (!disk.in_trouble() && !disk.write_due(now_ns)) return;
  write_now(now_ns, platform::ReadPatience::now, 0);
}

bool Ini::flush() {
  // Nothing comes after a flush to try again (a run starts, the launcher ends): a file in its
  // writer's hands is waited for, a bounded while.
  return !disk.waiting() || write_now(clock_(), platform::ReadPatience::wait, kFlushPatienceNs);
}

void Ini::sync(std::int64_t now_ns) {
  disk.new_frame();
  if (!disk.in_trouble()) {
    if (disk.waiting() && disk.write_due(now_ns)) write_now(now_ns, platform::ReadPatience::now, 0);
    return;
  }
  if (!disk.retry_due(now_ns)) return;
  if (disk.waiting()) {
    write_now(now_ns, platform::ReadPatience::now, 0);
    return;
  }
  // Nothing to write, but the tab should show what the file holds once it can be read.
  const CatchUp caught = catch_up(platform::ReadPatience::now, 0);
  if (caught == CatchUp::failed || caught == CatchUp::busy) try_later(now_ns);
}

void Ini::reload_if_changed() {
  if (!path.empty()) catch_up(platform::ReadPatience::now, 0);
}

void Ini::follow(std::int64_t now_ns) {
  // As often as the CONTROLS tab looks at the bindings file: an outside edit shows within a
  // second, and a look costs one stamp a frame at most.
  if (last_follow_ns_ && now_ns - *last_follow_ns_ < kFollowSpacingNs) return;
  last_follow_ns_ = now_ns;
  reload_if_changed();
}

Ini::Got Ini::read_base(platform::ReadPatience patience, std::int64_t patience_ns, bool always, Base& base,
                        platform::FileTrouble& why) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::nanoseconds(patience_ns);
  std::string bytes;
  for (;;) {
    switch (platform::read_settings_file(path, bytes, &base.stamp, patience, &why)) {
      case platform::ReadResult::read: break;
      case platform::ReadResult::missing: return Got::missing;
      case platform::ReadResult::unreadable: return Got::unreadable;
      case platform::ReadResult::changing: return Got::busy;
    }
    base.hash = hash_of(bytes);
    if (!always && disk.seen && base.hash == disk.seen_hash && bytes.size() == disk.seen->size) return Got::same_bytes;
    if (!decode_settings_text(std::move(bytes), base.lines, base.form)) return Got::unusable;
    const bool cut =
        base.lines.empty() || !base.form.final_line_end || (disk.seen && base.lines.size() < disk.seen_lines);
    if (!cut || !platform::written_within(base.stamp, kFreshNs)) return Got::base;
    // Maybe a write half done: looked at again once it has held still, if there is time.
    const auto left = std::chrono::nanoseconds(base.stamp.modified_ns + kFreshNs - platform::wall_clock_ns());
    const auto now = std::chrono::steady_clock::now();
    if (now + std::min<std::chrono::nanoseconds>(left, kLookAgain) >= give_up) return Got::busy;
    std::this_thread::sleep_for(
        std::min<std::chrono::nanoseconds>(std::max<std::chrono::nanoseconds>(left, kLookAgain), give_up - now));
    bytes.clear();
  }
}

void Ini::take_base(Base&& base) {
  disk.seen_lines = base.lines.size();
  // The newer change wins: a kept change gives way where the file holds another value of its
  // key than the one it was made against, written after it was made.
  // One that stands is from now on made against what this version holds.
  std::erase_if(disk.changes, [&](Change& c) {
    std::optional<std::string> now = value_in(base.lines, rule_, c.key);
    if (now == c.base) return false;
    if (base.stamp.modified_ns > c.made_ns) return true;
    c.base = std::move(now);
    return false;
  });
  for (const Change& c : disk.changes) apply_setting(base.lines, rule_, c.key, c.value);
  lines = std::move(base.lines);
  disk.form = std::move(base.form);
  disk.seen = base.stamp;
  disk.seen_hash = base.hash;
  disk.seen_racy = platform::written_within(base.stamp, kStampTickNs);
  disk.read_again();
  if (disk.changes.empty()) disk.nothing_to_save();
}

void Ini::take_missing() {
  lines.clear();
  for (const Change& c : disk.changes) apply_setting(lines, rule_, c.key, c.value);
  disk.seen.reset();
  disk.seen_lines = 0;
  disk.form = TextForm{};
  disk.read_again();
}

Ini::CatchUp Ini::catch_up(platform::ReadPatience patience, std::int64_t patience_ns) {
  const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
  // The version that could not be used is still there: reading it again would tell nothing.
  if (disk.is_unusable(stamp)) {
    disk.trouble(true, HeldReason::not_settings);
    return CatchUp::failed;
  }
  const bool known = stamp && disk.seen && *stamp == *disk.seen && !disk.unreadable();
  // A file this store made larger than any it reads cannot be compared; its stamp has to do.
  if (known && (!disk.seen_racy || disk.seen->size > platform::kMaxSettingsFileBytes)) return CatchUp::same;
  if (known) {
    // Written so soon after the version at hand that only the bytes tell whether it is still
    // that one; this store's own write of moments ago may be read as it stands.
    platform::FileStamp read_stamp;
    if (platform::read_settings_file(path, disk.scratch, &read_stamp, platform::ReadPatience::as_is) ==
            platform::ReadResult::read &&
        read_stamp == *disk.seen && hash_of(disk.scratch) == disk.seen_hash) {
      disk.seen_racy = platform::written_within(read_stamp, kStampTickNs);
      return CatchUp::same;
    }
  }
  Base base;
  platform::FileTrouble why = platform::FileTrouble::none;
  switch (read_base(patience, patience_ns, false, base, why)) {
    case Got::base: take_base(std::move(base)); return CatchUp::taken;
    case Got::same_bytes:
      disk.seen = base.stamp;
      disk.seen_racy = platform::written_within(base.stamp, kStampTickNs);
      disk.read_again();
      return CatchUp::same;
    // Gone: the lines held are all there is, and a save writes them back.
    case Got::missing:
      disk.seen.reset();
      disk.seen_lines = 0;
      disk.read_again();
      return CatchUp::missing;
    case Got::unreadable:
      disk.trouble(true, reason_of(why, true));
      disk.not_busy();
      return CatchUp::failed;
    case Got::unusable:
      disk.unusable(base.stamp);
      disk.trouble(true, HeldReason::not_settings);
      disk.not_busy();
      return CatchUp::failed;
    case Got::busy: break;
  }
  // In its writer's hands: looked at again soon; a file that never holds still is unreadable.
  if (disk.busy_for(clock_()) < kBusyAtMostNs) return CatchUp::busy;
  disk.trouble(true, HeldReason::being_written);
  return CatchUp::failed;
}

bool Ini::write_now(std::int64_t now_ns, platform::ReadPatience patience, std::int64_t patience_ns) {
  disk.touch();
  if (path.empty()) {  // a store on no file keeps its changes in memory only
    disk.changes.clear();
    disk.nothing_to_save();
    return true;
  }
  const std::int64_t started_ns = clock_();
  for (int merge = 0; merge < kMostMerges; ++merge) {
    switch (catch_up(patience, patience_ns)) {
      case CatchUp::same:
      case CatchUp::taken:
      case CatchUp::missing: break;
      case CatchUp::failed:
      case CatchUp::busy: return try_later(now_ns);
    }
    if (!disk.waiting()) return true;  // every kept change gave way to a newer one
    if (!encode_settings_text(lines, disk.form, disk.scratch)) {
      disk.trouble(false, HeldReason::not_settings);
      return try_later(now_ns);
    }
    // A file the launcher itself could not read again is not made.
    if (disk.scratch.size() > platform::kMaxSettingsFileBytes) {
      disk.trouble(false, HeldReason::too_large);
      return try_later(now_ns);
    }
    platform::ReplaceBase base{disk.seen, disk.seen_racy, disk.seen_hash};
    platform::FileStamp written;
    platform::FileTrouble why = platform::FileTrouble::none;
    switch (platform::replace_file_over(path, disk.scratch, base, &written, &why)) {
      case platform::Replaced::done: break;
      // Another program saved since the merge: merge into its version instead.
      case platform::Replaced::moved: continue;
      case platform::Replaced::failed: disk.trouble(false, reason_of(why, false)); return try_later(now_ns);
    }
    // Remember our own write, so that it is not taken for another program's.
    disk.seen = written;
    disk.seen_hash = hash_of(disk.scratch);
    disk.seen_racy = true;
    disk.seen_lines = lines.size();
    disk.written(now_ns + (1 + kSpacingPerCost) * (clock_() - started_ns));
    return true;
  }
  // The file moved under every merge: its writer is busy with it; try again soon.
  disk.busy_for(now_ns);
  return try_later(now_ns);
}

bool Ini::try_later(std::int64_t now_ns) {
  disk.retry_at(now_ns + kRetrySpacingNs);
  return false;
}

bool Ini::find(const std::string& key, std::string& value) const {
  const std::optional<std::string_view> line = lookup_.last_setting(lines, key);
  std::string_view k, v;
  if (!line || !parse_setting(*line, rule_, k, v)) return false;
  value.assign(v);
  return true;
}

std::string Ini::str(const std::string& key, const std::string& fallback) const {
  std::string value;
  return find(key, value) ? value : fallback;
}

int Ini::num(const std::string& key, int fallback) const {
  std::string value;
  if (!find(key, value)) return fallback;
  const char* begin = value.c_str();
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return fallback;
  return static_cast<int>(n);
}

void Ini::set(const std::string& key, const std::string& value) {
  change(key, value);
  save();
}
