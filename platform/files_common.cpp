// Settings file access that is the same everywhere.
#include "platform/files_common.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/files.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Quick attempts at a file that changes while it is read, when the caller cannot wait.
constexpr int kQuickAttempts = 3;
// A file written this recently may still be in its writer's hands: cut short, the rest not
// yet written. Programs that rewrite a settings file in place do so within milliseconds, but a
// busy machine can hold a writer up for far longer. A read that may wait looks at the file
// again once it has held still this long; a read within a frame, which can simply look again
// later, asks for longer.
constexpr std::int64_t kSettleNs = 100'000'000;
constexpr std::int64_t kSettleWithinFrameNs = 300'000'000;
// How long a read that may wait waits for a file to hold still before it gives up.
constexpr auto kPatience = std::chrono::milliseconds(500);
constexpr auto kPause = std::chrono::milliseconds(5);

// Sleeps until the file of `stamp` has been left alone for kSettleNs, or until `give_up`.
void wait_until_settled(const FileStamp& stamp, Clock::time_point give_up) {
  const std::int64_t left_ns = stamp.modified_ns + kSettleNs - wall_clock_ns();
  const auto wait = std::min(std::chrono::nanoseconds(std::clamp<std::int64_t>(left_ns, 0, 2 * kSettleNs)),
                             std::chrono::duration_cast<std::chrono::nanoseconds>(give_up - Clock::now()));
  if (wait.count() > 0) std::this_thread::sleep_for(wait);
}

// Whether a read of the file of `stamp` can be taken as the file's contents.
bool settled(const std::filesystem::path& path, const FileStamp& stamp, ReadPatience patience,
             Clock::time_point give_up) {
  if (patience == ReadPatience::as_is) return true;
  if (patience == ReadPatience::now) return !written_within(stamp, kSettleWithinFrameNs);
  if (!written_within(stamp, kSettleNs)) return true;
  wait_until_settled(stamp, give_up);
  // Still the same version, and left alone long enough: its writer is done with it.
  return file_stamp(path) == stamp && !written_within(stamp, kSettleNs);
}

}  // namespace

ReadResult read_settings_file(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp,
                              ReadPatience patience, FileTrouble* why) {
  const Clock::time_point give_up = Clock::now() + kPatience;
  FileStamp read_stamp;
  FileTrouble trouble = FileTrouble::none;
  for (int attempt = 1;; ++attempt) {
    const ReadAttempt result = read_settings_file_once(path, bytes, read_stamp, trouble);
    if (result == ReadAttempt::missing || result == ReadAttempt::unreadable) {
      bytes.clear();
      if (why) *why = result == ReadAttempt::missing ? FileTrouble::none : trouble;
      return result == ReadAttempt::missing ? ReadResult::missing : ReadResult::unreadable;
    }
    if (result == ReadAttempt::read && settled(path, read_stamp, patience, give_up)) {
      if (stamp) *stamp = read_stamp;
      return ReadResult::read;
    }
    // Changed while it was read, or still in its writer's hands.
    const bool out_of_time = patience == ReadPatience::wait ? Clock::now() >= give_up
                                                            : attempt >= kQuickAttempts || result == ReadAttempt::read;
    if (out_of_time) {
      bytes.clear();
      return ReadResult::changing;
    }
    if (patience == ReadPatience::wait) std::this_thread::sleep_for(kPause);
  }
}

namespace {
std::function<void(ReplaceStep)>& replace_seam() {
  static std::function<void(ReplaceStep)> seam;
  return seam;
}
}  // namespace

void set_replace_seam(std::function<void(ReplaceStep)> seam) { replace_seam() = std::move(seam); }

void at_replace_step(ReplaceStep step) {
  if (replace_seam()) replace_seam()(step);
}

bool is_base(const ReplaceBase& base, const FileStamp& stamp, std::string_view bytes) {
  return base.stamp && stamp == *base.stamp &&
         (!base.compare_bytes || std::hash<std::string_view>{}(bytes) == base.bytes_hash);
}

bool target_is_base(const std::filesystem::path& path, const ReplaceBase& base) {
  const std::optional<FileStamp> now = file_stamp(path);
  if (!base.stamp || !now) return !base.stamp && !now;
  if (*now != *base.stamp) return false;
  if (!base.compare_bytes) return true;
  std::string bytes;
  FileStamp read_stamp;
  FileTrouble why;
  return read_settings_file_once(path, bytes, read_stamp, why) == ReadAttempt::read && is_base(base, read_stamp, bytes);
}

bool replace_file(const std::filesystem::path& target, std::string_view bytes, FileStamp* written) {
  FileTrouble why;
  return replace_on_disk(target, bytes, nullptr, written, why) == Replaced::done;
}

Replaced replace_file_over(const std::filesystem::path& target, std::string_view bytes, const ReplaceBase& base,
                           FileStamp* written, FileTrouble* why) {
  FileTrouble trouble;
  const Replaced result = replace_on_disk(target, bytes, &base, written, trouble);
  if (why) *why = trouble;
  return result;
}

std::uintmax_t end_start(std::uintmax_t size, std::uintmax_t max_bytes, std::uintmax_t from) {
  const std::uintmax_t last = size > max_bytes ? size - max_bytes : 0;
  return last > from ? last : from;
}

// The system clock counts from 1970 on every platform, as file stamps do.
std::int64_t wall_clock_ns() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

bool written_within(const FileStamp& stamp, std::int64_t span_ns) {
  const std::int64_t age = wall_clock_ns() - stamp.modified_ns;
  return age > -span_ns && age < span_ns;
}

}  // namespace platform
