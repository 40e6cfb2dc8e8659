// The settings files on disk: reading them without trusting what lies at their names, telling
// one version of a file from the next, and replacing their contents without ever leaving them
// half written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Real settings files are a few KiB. Anything larger is not one of them and is never read.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 4 * 1024 * 1024;

// One version of one file: which file it is and when and how far it was last written. Two reads
// of an unchanged file give equal stamps; a rewrite in place or a new file renamed over the old
// one gives a different stamp (unless it keeps the size and lands in the same time-stamp tick).
struct FileStamp {
  std::uint64_t volume = 0;      // device (st_dev) or volume serial number
  std::uint64_t index = 0;       // inode or file index on that volume
  std::uint64_t size = 0;        // bytes
  std::int64_t modified_ns = 0;  // last write, nanoseconds since 1970, at the file system's precision
  bool operator==(const FileStamp&) const = default;
};

enum class ReadResult {
  read,        // `bytes` holds the whole file
  missing,     // nothing is at the path (or a link there leads nowhere)
  unreadable,  // something is there that cannot be a settings file or cannot be read
  changing,    // the file kept changing while it was read; what was read is not trusted
};

// How long a read may wait for a file that another program is writing.
enum class ReadPatience {
  // At start-up and after a run: a file written moments ago may still be in its writer's
  // hands (cut short, the rest not yet written), so the read waits until the file has been
  // left alone for a moment and reads again if it moved meanwhile, for a bounded while.
  wait,
  // Within a frame: a file written in the last few hundred milliseconds gives `changing` at
  // once, and the caller looks again later.
  now,
  // The file as it stands, however recently written, if its stamp held across the read: for
  // telling whether the version at hand is still the one the caller itself wrote.
  as_is,
};

// Why a settings file could not be read or written, as far as the system tells.
enum class FileTrouble {
  none,
  other,          // anything else: links that do not end, not a regular file, a read error
  no_permission,  // the system refuses this user (or the volume is read-only)
  in_use,         // another program holds the file open and will not share it
  disk_full,      // no room (or no inode) left on the volume
  too_large,      // larger than kMaxSettingsFileBytes
};

// Reads the regular file at `path` (a link to one is followed) whole, if it is no larger than
// kMaxSettingsFileBytes. Directories, FIFOs, devices and sockets are recognised from the opened
// handle itself and never read, and opening one never waits. Only a read across which the
// file's stamp did not move, of a file its writer has left alone, is given as `read`; a file
// that keeps changing gives `changing`, never what a half-done write left. A path whose links
// do not end (a loop, or more than the system follows) is `unreadable`. `stamp`, when given,
// receives the version that was read.
// `why`, when given, receives the reason of an `unreadable`.
ReadResult read_settings_file(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp = nullptr,
                              ReadPatience patience = ReadPatience::wait, FileTrouble* why = nullptr);

// The stamp of whatever is at `path` now, links followed; none when nothing is there, or when
// it cannot be looked at (links that do not end).
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// The wall clock in the unit and epoch of FileStamp::modified_ns.
std::int64_t wall_clock_ns();

// Whether the file was written within `span_ns` of now, either way: file times and the wall
// clock may come from clocks of different grain, so a file written just now can seem written a
// moment from now. A file dated far ahead (a clock set wrong) counts as written long ago.
bool written_within(const FileStamp& stamp, std::int64_t span_ns);

// Replaces `target`'s contents with `bytes` and never leaves it half written: the bytes go to a
// temporary file in the same directory ("." name ".glimwick-" and six characters on POSIX,
// name ".glimwick-new" on Windows), which is renamed over the target once complete. A target
// that is a link is replaced at the link's end, so the link stays; a chain of links that does
// not end (a loop, or more links than the system follows) is never replaced. The file is
// respected as the plain in-place write would respect it: a file that may not be opened for
// writing (read-only, a directory, a device) is left alone and false is returned. The bytes
// are written in place only where replacing is not allowed: a file with several hard links
// (so every name keeps seeing the same settings), a folder where no new file may be made, a
// file whose replacement the system refuses (held open elsewhere on Windows, a mount point).
// Even then the room for the new contents is taken before any old byte is touched, so a full
// disk leaves the old file whole. Out of space or of inodes, nothing is written and false is
// returned. Temporary files that a killed save left behind are left to
// remove_stale_temporaries. Missing parent directories are created first. `written`, when given, receives the stamp of
// the file as written.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, FileStamp* written = nullptr);

// Removes the temporary files beside `target` (at a link's end) that saves killed before they
// finished left behind; one that a save still holds stays. Once per start: a save does not
// look, so that a folder of many entries costs a save nothing.
void remove_stale_temporaries(const std::filesystem::path& target);

// The version of a file that new contents were made from: a save merges its changes into what
// the file held, and may replace only that version, never one another program wrote since.
struct ReplaceBase {
  std::optional<FileStamp> stamp;  // none: there was no file
  // The stamp cannot tell a later write in the same time-stamp tick of the same size: the
  // bytes are compared too, by their std::hash.
  bool compare_bytes = false;
  std::size_t bytes_hash = 0;
};

enum class Replaced {
  done,
  moved,   // the file is no longer the base: nothing of it was lost, the caller merges again
  failed,  // the file stays as it was; `why` says why
};

// replace_file, only over `base`. Just before the temporary file takes the target's place the
// target is looked at again; where the system can exchange two names in one step (Linux), the
// exchange is made and the file it took out is checked to be the base, and put back if it is
// not; on Windows the target is held open against other programs' renames and in-place writes
// from that look until the rename, where the system offers a rename over a file held so.
// In-place writes check first as well. A file another program holds open (Windows refuses to
// replace it) is waited for a moment, then left as it is, `failed` with `in_use`: never written
// in place, where that program could read it cut short.
Replaced replace_file_over(const std::filesystem::path& target, std::string_view bytes, const ReplaceBase& base,
                           FileStamp* written = nullptr, FileTrouble* why = nullptr);

// Where a test may act just before a replace (see set_replace_seam).
enum class ReplaceStep {
  before_check,     // the temporary file is complete; the target is about to be looked at again
  before_exchange,  // the target was found to be the base; the names are about to change
};
// For tests: called at each step of every replace_file_over; empty to stop.
void set_replace_seam(std::function<void(ReplaceStep)> seam);

// For tests: while on, every temporary file replace_file would make fails as on a full disk.
void fail_temporary_files_as_disk_full(bool on);

#ifdef _WIN32
// Windows renames the new file over the target with POSIX semantics, the target held open against
// other programs' renames from the last look until then, where it can (Windows 10 1607 and later,
// on NTFS); where that rename is refused with a system error for which this is true, the system
// does not offer it there, and the save renames the plain way instead.
bool held_rename_not_offered(unsigned long error);
// For tests: while not 0, every rename with POSIX semantics is refused with this system error
// without being tried.
void refuse_held_renames(unsigned long error);
#endif

// The end of a file the launcher only looks into: a game's param.sfo, a finished run's log.
struct FileEnd {
  std::string bytes;          // what was read
  std::uintmax_t offset = 0;  // where `bytes` begin in the file
  std::uintmax_t size = 0;    // the file's size when it was opened
};

// Reads the last `max_bytes` of the regular file at `path` (a link to one is followed), none of
// them before byte `from`; never more, whatever the file's size. Directories, FIFOs, devices
// and sockets are recognised from the opened handle itself and never read, and opening one
// never waits. None when nothing readable is there.
std::optional<FileEnd> read_file_end(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                     std::uintmax_t from = 0);

// What a name in a directory is, looked at without following it. `link` covers symbolic links,
// junctions, other reparse points, and any name that leads to a file kept elsewhere (Wine shows
// Unix links to files as plain files that are really somewhere else).
enum class EntryKind { missing, file, directory, link };
EntryKind entry_kind(const std::filesystem::path& path);

// Removes the file, empty directory or link named `path` itself, never what a link leads to.
// False when nothing was removed, also when the name cannot be removed without touching what
// it leads to (Wine cannot remove a Unix link from a Windows program).
bool remove_entry(const std::filesystem::path& path);

}  // namespace platform
