// POSIX half of the settings file access.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/files.h"
#include "platform/files_common.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kMostLinkHops = 40;  // as many as Linux follows (MAXSYMLINKS)
constexpr std::string_view kTempMarker = ".glimwick-";
constexpr size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

// Closes a descriptor when the scope ends.
struct Fd {
  int fd = -1;
  explicit Fd(int d) : fd(d) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

FileStamp stamp_of(const struct stat& st) {
  FileStamp stamp;
  stamp.volume = static_cast<std::uint64_t>(st.st_dev);
  stamp.index = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool write_all_at(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

bool g_temporary_files_fail = false;  // tests only: see fail_temporary_files_as_disk_full

// Reads up to one byte past `limit`, so that a file which grew beyond it is noticed.
bool read_all(int fd, std::string& bytes, std::uintmax_t limit) {
  bytes.clear();
  char buffer[64 * 1024];
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// What an error number says about a file the launcher could not read or write.
FileTrouble trouble_of(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return FileTrouble::no_permission;
    case ENOSPC:
    case EDQUOT: return FileTrouble::disk_full;
    case EBUSY:
    case ETXTBSY: return FileTrouble::in_use;
    default: return FileTrouble::other;
  }
}

ReadAttempt read_open_file(int fd, std::string& bytes, FileStamp& stamp, FileTrouble& why) {
  why = FileTrouble::other;
  // The checks look at the opened file itself, so nothing can be swapped in after them.
  struct stat before {};
  if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) return ReadAttempt::unreadable;
  why = FileTrouble::too_large;
  if (static_cast<std::uintmax_t>(before.st_size) > kMaxSettingsFileBytes) return ReadAttempt::unreadable;
  bytes.reserve(static_cast<size_t>(before.st_size) + 1);
  why = FileTrouble::other;
  if (!read_all(fd, bytes, kMaxSettingsFileBytes)) return ReadAttempt::unreadable;
  why = FileTrouble::too_large;
  if (bytes.size() > kMaxSettingsFileBytes) return ReadAttempt::unreadable;
  why = FileTrouble::other;
  struct stat after {};
  if (::fstat(fd, &after) != 0) return ReadAttempt::unreadable;
  stamp = stamp_of(after);
  // Another program wrote while we read: what we hold may be half its file.
  if (stamp != stamp_of(before) || bytes.size() != stamp.size) return ReadAttempt::changed;
  why = FileTrouble::none;
  return ReadAttempt::read;
}

ReadAttempt read_once(const fs::path& path, std::string& bytes, FileStamp& stamp, FileTrouble& why) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Regular files ignore it.
  const Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) {
    why = trouble_of(errno);
    return errno == ENOENT || errno == ENOTDIR ? ReadAttempt::missing : ReadAttempt::unreadable;
  }
  return read_open_file(file.fd, bytes, stamp, why);
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A dangling
// link resolves to the file it names. Replacing the link's end, not the link, keeps a settings
// file that the user linked elsewhere where the user put it. None when the chain does not end
// where the system would still follow it (a loop, too many links) or cannot be read: then no
// name in it is the settings file, and none may be replaced by one.
std::optional<fs::path> final_target(const fs::path& path) {
  fs::path p = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT ? std::optional(p) : std::nullopt;
    if (!S_ISLNK(st.st_mode)) return p;
    if (hops == kMostLinkHops) return std::nullopt;
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
}

std::string temp_prefix(const fs::path& target) { return "." + target.filename().native() + std::string(kTempMarker); }

// A save holds a lock on its temporary file until it is done with it; the lock goes with the
// process. A temporary file of ours that nobody holds was left by a save that was killed.
void remove_stale_temporaries_beside(const fs::path& target) {
  const std::string prefix = temp_prefix(target);
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempRandomChars || name.substr(0, prefix.size()) != prefix) continue;
    const fs::path candidate = dir / std::string(name);
    const Fd temp(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (temp.fd < 0 || ::fstat(temp.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(temp.fd, LOCK_EX | LOCK_NB) == 0) ::unlink(candidate.c_str());
  }
  ::closedir(listing);
}

// Writes `bytes` over the contents of the open file `fd` without ever leaving it cut short: the
// part beyond the old end goes first, so the room for the new contents is taken while every
// old byte is still in place (a full disk fails here, and the file is set back to its old
// length); then the old bytes are overwritten, which needs no new room, and the rest is cut.
bool write_in_place(int fd, std::string_view bytes, FileStamp* written) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const size_t old_size = static_cast<size_t>(st.st_size);
  if (bytes.size() > old_size) {
    if (!write_all_at(fd, bytes.substr(old_size), st.st_size) || ::fsync(fd) != 0) {
      if (::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
      return false;
    }
  }
  if (!write_all_at(fd, bytes.substr(0, std::min(old_size, bytes.size())), 0)) return false;
  if (bytes.size() < old_size && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return false;
  if (::fsync(fd) != 0) return false;
  if (written && ::fstat(fd, &st) == 0) *written = stamp_of(st);
  return true;
}

bool write_new_file(const fs::path& target, std::string_view bytes, FileStamp* written) {
  const Fd file(::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return write_in_place(file.fd, bytes, written);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

enum class Renamed {
  done,
  moved,        // the target is no longer the base: left as it is
  failed,       // out of room, or any other trouble: the file stays as it was
  not_allowed,  // no new file may be made here, or this file may not be replaced
};

// Whether `error`, from making the temporary file or renaming it over the target, means that
// replacing is not allowed here, rather than that something (room, inodes) ran out.
bool not_allowed(int error) { return error == EACCES || error == EPERM || error == EROFS || error == EBUSY; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the file now named `path` is `base`, looked at without following a link.
bool names_base(const std::string& path, const ReplaceBase& base) {
  const Fd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) return false;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !base.stamp || stamp_of(st) != *base.stamp) return false;
  if (!base.compare_bytes) return true;
  std::string bytes;
  FileStamp stamp;
  FileTrouble why;
  return read_open_file(file.fd, bytes, stamp, why) == ReadAttempt::read && is_base(base, stamp, bytes);
}

enum class Exchanged { done, moved, unsupported, failed };

// Puts the complete temporary file `temp` (the file `ours`) in the target's place in one step
// and checks that what it took out was the base: another program's save in the moment between
// the last look and the exchange is put back, never lost. Where the system or the volume
// cannot exchange names, `unsupported`, and the caller renames as before.
Exchanged exchange_into_place(const std::string& temp, const fs::path& target, const ReplaceBase& base,
                              const struct stat& ours) {
#ifdef RENAME_EXCHANGE
  const auto unsupported = [](int error) { return error == ENOSYS || error == EINVAL || error == ENOTSUP; };
  if (!base.stamp) {  // there was no file: only a new name will do
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return Exchanged::done;
    if (errno == EEXIST) return Exchanged::moved;
    return unsupported(errno) ? Exchanged::unsupported : Exchanged::failed;
  }
  const auto exchange = [&] {
    return ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  };
  if (!exchange()) {
    if (errno == ENOENT) return Exchanged::moved;  // the file went away since the last look
    return unsupported(errno) ? Exchanged::unsupported : Exchanged::failed;
  }
  // `temp` now names what the target held.
  if (names_base(temp, base)) {
    ::unlink(temp.c_str());
    return Exchanged::done;
  }
  // Another program saved in that moment: its version goes back in place.
  if (!exchange()) {
    ::rename(temp.c_str(), target.c_str());
    return Exchanged::moved;
  }
  struct stat out {};
  if (::lstat(temp.c_str(), &out) == 0 && !same_file(out, ours)) {
    // Yet another save replaced ours meanwhile: it is the newest, and it stays in place.
    exchange();
  }
  ::unlink(temp.c_str());
  return Exchanged::moved;
#else
  (void)temp, (void)target, (void)base, (void)ours;
  return Exchanged::unsupported;
#endif
}

// Writes the bytes to a fresh temporary file beside `target` and renames it over the target;
// with a base, only while the target is that base. Whatever fails, the target is untouched and
// the temporary file gone.
Renamed replace_by_rename(const fs::path& target, std::string_view bytes, mode_t mode, const ReplaceBase* base,
                          FileStamp* written, FileTrouble& why) {
  if (g_temporary_files_fail) {
    why = FileTrouble::disk_full;
    return Renamed::failed;
  }
  std::string temp = (target.parent_path() / (temp_prefix(target) + std::string(kTempRandomChars, 'X'))).native();
  const Fd file(::mkstemp(temp.data()));
  if (file.fd < 0) {
    why = trouble_of(errno);
    return not_allowed(errno) ? Renamed::not_allowed : Renamed::failed;
  }
  // Held until the file is renamed or removed, so no other save takes it for a stale one.
  ::flock(file.fd, LOCK_EX);
  ::fchmod(file.fd, mode);  // mkstemp makes it 0600
  struct stat st {};
  if (!write_all(file.fd, bytes) || ::fsync(file.fd) != 0 || ::fstat(file.fd, &st) != 0) {
    why = trouble_of(errno);
    ::unlink(temp.c_str());
    return Renamed::failed;
  }
  if (base) {
    // Writing and syncing took a while: another program may have saved meanwhile.
    at_replace_step(ReplaceStep::before_check);
    if (!target_is_base(target, *base)) {
      ::unlink(temp.c_str());
      return Renamed::moved;
    }
    at_replace_step(ReplaceStep::before_exchange);
    switch (exchange_into_place(temp, target, *base, st)) {
      case Exchanged::done:
        if (written) *written = stamp_of(st);
        return Renamed::done;
      case Exchanged::moved: ::unlink(temp.c_str()); return Renamed::moved;
      case Exchanged::unsupported: break;
      case Exchanged::failed: {
        const int error = errno;
        why = trouble_of(error);
        ::unlink(temp.c_str());
        return not_allowed(error) ? Renamed::not_allowed : Renamed::failed;
      }
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    why = trouble_of(error);
    ::unlink(temp.c_str());
    return not_allowed(error) ? Renamed::not_allowed : Renamed::failed;
  }
  if (written) *written = stamp_of(st);
  return Renamed::done;
}

}  // namespace

void remove_stale_temporaries(const fs::path& requested) {
  if (const std::optional<fs::path> target = final_target(requested)) remove_stale_temporaries_beside(*target);
}

ReadAttempt read_settings_file_once(const fs::path& path, std::string& bytes, FileStamp& stamp, FileTrouble& why) {
  return read_once(path, bytes, stamp, why);
}

std::optional<FileEnd> read_file_end(const fs::path& path, std::uintmax_t max_bytes, std::uintmax_t from) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Regular files ignore it.
  const Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileEnd end;
  end.size = static_cast<std::uintmax_t>(st.st_size);
  end.offset = end_start(end.size, max_bytes, from);
  if (end.offset >= end.size) return end;
  const std::uintmax_t wanted = std::min<std::uintmax_t>(end.size - end.offset, max_bytes);
  end.bytes.resize(static_cast<size_t>(wanted));
  size_t got = 0;
  while (got < end.bytes.size()) {
    const ssize_t n =
        ::pread(file.fd, end.bytes.data() + got, end.bytes.size() - got, static_cast<off_t>(end.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // cut short since it was opened
    got += static_cast<size_t>(n);
  }
  end.bytes.resize(got);
  return end;
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_of(st);
}

Replaced replace_on_disk(const fs::path& requested, std::string_view bytes, const ReplaceBase* base, FileStamp* written,
                         FileTrouble& why) {
  why = FileTrouble::other;
  const std::optional<fs::path> resolved = final_target(requested);
  if (!resolved) return Replaced::failed;
  const fs::path& target = *resolved;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);

  // Opened as the plain in-place write would open it (without cutting it short): what that
  // open refuses (a read-only file, a directory, a FIFO nobody reads) is not ours to replace.
  const Fd existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat old {};
  const auto in_place = [&](auto&& write) {
    if (base && !target_is_base(target, *base)) return Replaced::moved;
    if (write()) return Replaced::done;
    why = trouble_of(errno);
    return Replaced::failed;
  };
  if (existing.fd < 0) {
    if (errno != ENOENT) {
      why = trouble_of(errno);
      return Replaced::failed;
    }
  } else {
    if (::fstat(existing.fd, &old) != 0 || !S_ISREG(old.st_mode)) return Replaced::failed;
    // Renaming over one name of several would leave the others with the old settings.
    if (old.st_nlink > 1) return in_place([&] { return write_in_place(existing.fd, bytes, written); });
  }

  const mode_t mode = existing.fd >= 0 ? (old.st_mode & 07777) : new_file_mode();
  switch (replace_by_rename(target, bytes, mode, base, written, why)) {
    case Renamed::done: why = FileTrouble::none; return Replaced::done;
    case Renamed::moved: why = FileTrouble::none; return Replaced::moved;
    // Out of room or of inodes the old file stays whole; writing in place could cut it.
    case Renamed::failed: return Replaced::failed;
    // No new file may be made here, or this file may not be replaced: the in-place write is
    // all that is left.
    case Renamed::not_allowed: break;
  }
  return in_place([&] {
    return existing.fd >= 0 ? write_in_place(existing.fd, bytes, written) : write_new_file(target, bytes, written);
  });
}

void fail_temporary_files_as_disk_full(bool on) { g_temporary_files_fail = on; }

EntryKind entry_kind(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::missing;
  if (S_ISLNK(st.st_mode)) return EntryKind::link;
  return S_ISDIR(st.st_mode) ? EntryKind::directory : EntryKind::file;
}

bool remove_entry(const fs::path& path) {
  // unlink takes a link itself, whatever it leads to; rmdir only takes a real directory.
  return entry_kind(path) == EntryKind::directory ? ::rmdir(path.c_str()) == 0 : ::unlink(path.c_str()) == 0;
}

}  // namespace platform
