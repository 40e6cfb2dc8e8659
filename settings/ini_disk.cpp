// The disk side of a settings file: reading it without taking a half-written file, writing it
// safely at the frame's pace, and keeping the changes its file cannot take yet.
#include <functional>

#include "platform/platform.h"
#include "settings/ini.h"

namespace {

// After a write that took t, the next one waits another kSpacingPerCost times t: while changes
// come quickly, writing takes at most a quarter of the time. A save here costs a few
// milliseconds, nearly all of it the flush to the disk (bench/store_bench.cpp).
constexpr std::int64_t kSpacingPerCost = 3;
// A held store tries again this often besides at every change, as does a store whose file
// could not be read: a failed try costs little, and a few a second find the file soon enough.
constexpr std::int64_t kRetrySpacingNs = 250'000'000;
// A file that is still in its writer's hands after this long counts as unreadable.
constexpr std::int64_t kBusyAtMostNs = 1'000'000'000;
// How far apart two writes may lie and still get the same time stamp: a FAT volume keeps
// times in steps of two seconds, others in steps of a clock tick.
constexpr std::int64_t kStampTickNs = 2'000'000'000;

std::size_t hash_of(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

}  // namespace

void Ini::load() {
  if (path.empty()) {
    lines.clear();
    return;
  }
  const std::int64_t now_ns = clock_();
  std::string bytes;
  platform::FileStamp stamp;
  switch (platform::read_settings_file(path, bytes, &stamp, platform::ReadPatience::wait)) {
    case platform::ReadResult::read:
      if (!rebase(std::move(bytes), stamp, true)) return;
      break;
    case platform::ReadResult::missing:
      lines.clear();
      for (const Change& c : disk.changes) apply_setting(lines, rule_, c.key, c.value);
      disk.seen.reset();
      disk.form = TextForm{};
      disk.unusable_.reset();
      disk.busy_since_ns_ = -1;
      if (disk.trouble_ == StoreFile::Trouble::unreadable) disk.trouble_ = StoreFile::Trouble::none;
      break;
    // What is held stays: for the first load that is nothing, for a reload the lines read last.
    case platform::ReadResult::unreadable:
    case platform::ReadResult::changing: disk.trouble_ = StoreFile::Trouble::unreadable; return;
  }
  if (disk.save_asked_) write_or_wait(now_ns);
}

void Ini::change(const std::string& key, const std::string& value) {
  apply_setting(lines, rule_, key, value);
  // A later change of a key takes the earlier one's place: applied in order the two give the
  // same lines, and the list stays as short as the number of keys changed.
  for (Change& c : disk.changes) {
    if (c.key == key) {
      c.value = value;
      return;
    }
  }
  disk.changes.push_back({key, value});
}

void Ini::save() { write_or_wait(clock_()); }

void Ini::write_or_wait(std::int64_t now_ns) {
  disk.save_asked_ = true;
  if (disk.touched_this_frame_) return;  // one write a frame; the next frame's sync takes it
  const bool in_trouble = disk.trouble_ != StoreFile::Trouble::none || disk.busy_since_ns_ >= 0;
  // A held store tries at every change; a well one keeps the pace.
  if (!in_trouble && now_ns < disk.next_write_ns_) return;
  write_now(now_ns, platform::ReadPatience::now);
}

bool Ini::flush() {
  // Nothing comes after a flush to try again (a run starts, the launcher ends): a file in its
  // writer's hands is waited for, a bounded while.
  return !disk.save_asked_ || write_now(clock_(), platform::ReadPatience::wait);
}

void Ini::sync(std::int64_t now_ns) {
  disk.touched_this_frame_ = false;
  const bool in_trouble = disk.trouble_ != StoreFile::Trouble::none || disk.busy_since_ns_ >= 0;
  if (!in_trouble) {
    if (disk.save_asked_ && now_ns >= disk.next_write_ns_) write_now(now_ns, platform::ReadPatience::now);
    return;
  }
  if (now_ns < disk.next_retry_ns_) return;
  if (disk.save_asked_) {
    write_now(now_ns, platform::ReadPatience::now);
    return;
  }
  // Nothing to write, but the tab should show what the file holds once it can be read.
  const CatchUp caught = catch_up(platform::ReadPatience::now);
  if (caught == CatchUp::failed || caught == CatchUp::busy) try_later(now_ns);
}

void Ini::reload_if_changed() {
  if (!path.empty()) catch_up(platform::ReadPatience::now);
}

Ini::CatchUp Ini::catch_up(platform::ReadPatience patience) {
  const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
  // The version that could not be used is still there: reading it again would tell nothing.
  if (stamp && disk.unusable_ && *stamp == *disk.unusable_) {
    disk.trouble_ = StoreFile::Trouble::unreadable;
    return CatchUp::failed;
  }
  const bool known = stamp && disk.seen && *stamp == *disk.seen && disk.trouble_ != StoreFile::Trouble::unreadable;
  // A file this store made larger than any it reads (a save that grew it past the cap) cannot
  // be compared; its stamp has to do.
  if (known && (!disk.seen_racy || disk.seen->size > platform::kMaxSettingsFileBytes)) return CatchUp::same;
  platform::FileStamp read_stamp;
  if (known) {
    // Written so soon after the version at hand that only the bytes tell whether it is still
    // that one; this store's own write of moments ago may be read as it stands.
    if (platform::read_settings_file(path, disk.scratch_, &read_stamp, platform::ReadPatience::as_is) ==
            platform::ReadResult::read &&
        read_stamp == *disk.seen && hash_of(disk.scratch_) == disk.seen_hash) {
      disk.seen_racy = platform::written_within(read_stamp, kStampTickNs);
      return CatchUp::same;
    }
  }
  std::string bytes;
  switch (platform::read_settings_file(path, bytes, &read_stamp, patience)) {
    case platform::ReadResult::read:
      return rebase(std::move(bytes), read_stamp, false) ? CatchUp::taken : CatchUp::failed;
    // Gone: the lines held are all there is, and a save writes them back.
    case platform::ReadResult::missing:
      disk.busy_since_ns_ = -1;
      disk.seen.reset();
      if (disk.trouble_ == StoreFile::Trouble::unreadable) disk.trouble_ = StoreFile::Trouble::none;
      return CatchUp::missing;
    case platform::ReadResult::unreadable:
      disk.busy_since_ns_ = -1;
      disk.trouble_ = StoreFile::Trouble::unreadable;
      return CatchUp::failed;
    case platform::ReadResult::changing: break;
  }
  // In its writer's hands: looked at again soon; a file that never holds still is unreadable.
  const std::int64_t now_ns = clock_();
  if (disk.busy_since_ns_ < 0) disk.busy_since_ns_ = now_ns;
  if (now_ns - disk.busy_since_ns_ < kBusyAtMostNs) return CatchUp::busy;
  disk.trouble_ = StoreFile::Trouble::unreadable;
  return CatchUp::failed;
}

bool Ini::rebase(std::string bytes, const platform::FileStamp& stamp, bool always) {
  const std::size_t hash = hash_of(bytes);
  if (always || !disk.seen || hash != disk.seen_hash) {
    Lines base;
    TextForm base_form;
    if (!decode_settings_text(std::move(bytes), base, base_form)) {
      disk.unusable_ = stamp;
      disk.trouble_ = StoreFile::Trouble::unreadable;
      return false;
    }
    for (const Change& c : disk.changes) apply_setting(base, rule_, c.key, c.value);
    lines = std::move(base);
    disk.form = std::move(base_form);
  }
  disk.seen = stamp;
  disk.seen_hash = hash;
  disk.seen_racy = platform::written_within(stamp, kStampTickNs);
  disk.unusable_.reset();
  disk.busy_since_ns_ = -1;
  if (disk.trouble_ == StoreFile::Trouble::unreadable) disk.trouble_ = StoreFile::Trouble::none;
  return true;
}

bool Ini::write_now(std::int64_t now_ns, platform::ReadPatience patience) {
  disk.touched_this_frame_ = true;
  if (path.empty()) {  // a store on no file keeps its changes in memory only
    disk.changes.clear();
    disk.save_asked_ = false;
    return true;
  }
  const std::int64_t started_ns = clock_();
  switch (catch_up(patience)) {
    case CatchUp::same:
    case CatchUp::taken:
    case CatchUp::missing: break;
    case CatchUp::failed:
    case CatchUp::busy: return try_later(now_ns);
  }
  platform::FileStamp written;
  if (!encode_settings_text(lines, disk.form, disk.scratch_) || !platform::replace_file(path, disk.scratch_, &written)) {
    disk.trouble_ = StoreFile::Trouble::unwritable;
    return try_later(now_ns);
  }
  // Remember our own write, so that it is not taken for another program's.
  disk.seen = written;
  disk.seen_hash = hash_of(disk.scratch_);
  disk.seen_racy = true;
  disk.changes.clear();
  disk.save_asked_ = false;
  disk.trouble_ = StoreFile::Trouble::none;
  disk.next_write_ns_ = now_ns + (1 + kSpacingPerCost) * (clock_() - started_ns);
  return true;
}

bool Ini::try_later(std::int64_t now_ns) {
  disk.next_retry_ns_ = now_ns + kRetrySpacingNs;
  return false;
}
