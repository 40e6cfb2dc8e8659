// Windows half of the settings file access.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/files_common.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const wchar_t* kTempSuffix = L".glimwick-new";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000LL;  // 100 ns ticks since 1601
constexpr std::int64_t kNsPerFileTimeTick = 100;
constexpr DWORD kLargestWrite = 0x40000000u;
constexpr DWORD kLargestRead = 0x40000000u;

// Closes a handle when the scope ends.
struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h != INVALID_HANDLE_VALUE; }
  void close() {
    if (valid()) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
};

bool nothing_there(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool g_temporary_files_fail = false;          // tests only: see fail_temporary_files_as_disk_full
DWORD g_held_rename_refusal = ERROR_SUCCESS;  // tests only: see refuse_held_renames

FileStamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  stamp.modified_ns = (ticks - kFileTimeAt1970) * kNsPerFileTimeTick;
  return stamp;
}

bool stamp_of(HANDLE file, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  stamp = stamp_of(info);
  return true;
}

// Reads up to one byte past `limit`, so that a file which grew beyond it is noticed.
bool read_all(HANDLE file, std::string& bytes, std::uintmax_t limit) {
  bytes.clear();
  char buffer[64 * 1024];
  while (bytes.size() <= limit) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
  return true;
}

// What a system error says about a file the launcher could not read or write.
FileTrouble trouble_of(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileTrouble::no_permission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileTrouble::in_use;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileTrouble::disk_full;
    default: return FileTrouble::other;
  }
}

ReadAttempt read_once(const fs::path& path, std::string& bytes, FileStamp& stamp, FileTrouble& why) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const Handle file(
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    why = trouble_of(error);
    return nothing_there(error) ? ReadAttempt::missing : ReadAttempt::unreadable;
  }
  why = FileTrouble::other;
  // The checks look at the opened file itself, so nothing can be swapped in after them.
  BY_HANDLE_FILE_INFORMATION before{};
  if (GetFileType(file.h) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.h, &before) ||
      (before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return ReadAttempt::unreadable;
  }
  why = FileTrouble::too_large;
  if (stamp_of(before).size > kMaxSettingsFileBytes) return ReadAttempt::unreadable;
  bytes.reserve(static_cast<size_t>(stamp_of(before).size) + 1);
  why = FileTrouble::other;
  if (!read_all(file.h, bytes, kMaxSettingsFileBytes)) {
    why = trouble_of(GetLastError());
    return ReadAttempt::unreadable;
  }
  why = FileTrouble::too_large;
  if (bytes.size() > kMaxSettingsFileBytes) return ReadAttempt::unreadable;
  why = FileTrouble::other;
  if (!stamp_of(file.h, stamp)) return ReadAttempt::unreadable;
  // Another program wrote while we read: what we hold may be half its file.
  if (stamp != stamp_of(before) || bytes.size() != stamp.size) return ReadAttempt::changed;
  why = FileTrouble::none;
  return ReadAttempt::read;
}

// The name Windows itself resolves the open file to (MinGW's filesystem library does not see
// links), as \\?\C:\... or \\?\UNC\server\...; empty when it cannot say.
std::wstring final_path_of(HANDLE file) {
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD needed = GetFinalPathNameByHandleW(file, nullptr, 0, kFlags);
  if (needed == 0) return {};
  std::wstring name(needed, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(file, name.data(), needed, kFlags);
  if (length == 0 || length >= needed) return {};
  name.resize(length);
  return name;
}

// Opens the name itself: a link or junction is opened as the link, not followed (where the
// system can; Wine follows Unix links regardless).
HANDLE open_entry(const fs::path& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether the open `entry` is the object named `path` in its directory, and not another one
// that the name merely leads to.
bool is_entry_itself(HANDLE entry, const fs::path& path) {
  const Handle parent(CreateFileW(path.parent_path().c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!parent.valid()) return false;
  const std::wstring parent_name = final_path_of(parent.h), name = final_path_of(entry);
  if (parent_name.empty() || name.empty()) return false;
  const std::wstring expected = parent_name + L"\\" + path.filename().wstring();
  return CompareStringOrdinal(expected.c_str(), static_cast<int>(expected.size()), name.c_str(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

enum class LinkEnd { found, nowhere, unresolvable };

// Where `path` finally leads once every link on the way is followed, into `end` (the path
// itself when the system will not name the end). `unresolvable` when the system cannot follow
// the way (a loop, too many links); `nowhere` when nothing is found there otherwise (a link
// leading to nothing, or a name that cannot be looked at: the writes below find out).
LinkEnd link_end(const fs::path& path, fs::path& end) {
  const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    const bool loops = error == ERROR_CANT_RESOLVE_FILENAME || error == ERROR_TOO_MANY_LINKS;
    return loops ? LinkEnd::unresolvable : LinkEnd::nowhere;
  }
  std::wstring name = final_path_of(file.h);
  if (name.empty()) {  // it opened, so the system found it; it only will not say where
    end = path;
    return LinkEnd::found;
  }
  // Short names read better without the \\?\ prefix.
  if (name.size() < MAX_PATH) {
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) {
      name = L"\\" + name.substr(7);
    } else if (name.rfind(L"\\\\?\\", 0) == 0) {
      name = name.substr(4);
    }
  }
  end = fs::path(name);
  return LinkEnd::found;
}

// Writes `bytes` into the open file at `offset`.
bool write_at(HANDLE file, std::string_view bytes, std::uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > kLargestWrite ? kLargestWrite : static_cast<DWORD>(bytes.size());
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool set_length(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Writes `bytes` over the contents of the open file without ever leaving it cut short: the
// part beyond the old end goes first, so the room for the new contents is taken while every
// old byte is still in place (a full disk fails here, and the file is set back to its old
// length); then the old bytes are overwritten, which needs no new room, and the rest is cut.
bool write_over(HANDLE file, std::string_view bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  const std::uint64_t old_size = static_cast<std::uint64_t>(size.QuadPart);
  if (bytes.size() > old_size) {
    if (!write_at(file, bytes.substr(old_size), old_size) || !FlushFileBuffers(file)) {
      if (set_length(file, old_size)) FlushFileBuffers(file);
      return false;
    }
  }
  if (!write_at(file, bytes.substr(0, std::min<std::uint64_t>(old_size, bytes.size())), 0)) return false;
  if (bytes.size() < old_size && !set_length(file, bytes.size())) return false;
  return FlushFileBuffers(file);
}

// The plain in-place write: opens (or creates) `file` and writes the bytes into it.
bool write_in_place(const fs::path& file, std::string_view bytes, FileStamp* written) {
  const Handle h(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid() || GetFileType(h.h) != FILE_TYPE_DISK || !write_over(h.h, bytes)) return false;
  if (written) stamp_of(h.h, *written);
  return true;
}

enum class Renamed {
  done,
  moved,        // the target is no longer the base: left as it is
  failed,       // out of room, held by another program, any other trouble: the file stays as it was
  not_allowed,  // no new file may be made here, or the file may not be replaced
};

// How long a rename waits for a program that holds the file open: at most a frame's worth of
// time.
constexpr int kRenameTries = 8;
constexpr DWORD kRenamePauseMs = 2;

// Why a rename over `target` was refused with `error`. Windows refuses to replace a file that
// another program holds open, without delete sharing as a sharing violation and with it (and
// under Wine, either way) as access denied, which is also what a file the user may not replace
// gives. Opening the file for deleting tells the two apart.
FileTrouble rename_refusal(const fs::path& target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return trouble_of(error);
  const Handle probe(
      CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (probe.valid()) return FileTrouble::in_use;
  const DWORD probe_error = GetLastError();
  return probe_error == ERROR_SHARING_VIOLATION ? FileTrouble::in_use : trouble_of(probe_error);
}

// FileRenameInfoEx, which MinGW-w64's headers keep behind a version test no _WIN32_WINNT
// passes; the number is Windows' own.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// The target's absolute name as a rename through a handle takes it, after the field that says
// how: the replace flag of FileRenameInfo or, in the same place, the flags of FileRenameInfoEx.
class RenameRequest {
 public:
  explicit RenameRequest(const fs::path& target) {
    const std::wstring to = fs::absolute(target).wstring();
    buffer_.resize(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    info()->RootDirectory = nullptr;
    info()->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::memcpy(info()->FileName, to.c_str(), info()->FileNameLength);
  }
  bool plain(HANDLE file, bool replace) {
    info()->Flags = 0;
    info()->ReplaceIfExists = replace ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileRenameInfo, info(), size());
  }
  bool with_flags(HANDLE file, DWORD flags) {
    if (g_held_rename_refusal != ERROR_SUCCESS) {
      SetLastError(g_held_rename_refusal);
      return false;
    }
    info()->Flags = flags;
    return SetFileInformationByHandle(file, kFileRenameInfoEx, info(), size());
  }

 private:
  FILE_RENAME_INFO* info() { return reinterpret_cast<FILE_RENAME_INFO*>(buffer_.data()); }
  DWORD size() const { return static_cast<DWORD>(buffer_.size()); }
  std::vector<std::byte> buffer_;
};

// How one try at putting the new file in the target's place went.
enum class Try {
  done,
  moved,    // the target is no longer the base: left as it is
  again,    // refused while another program holds the file (`why` in_use): worth another try
  refused,  // refused otherwise: `why` and `error` say why
  plain,    // the held rename is not to be had here: the plain one is what is left
};

bool renamed_over_something(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// What a refused rename leaves to do: try again while another program holds the file.
Try after_refusal(const fs::path& target, DWORD error, FileTrouble& why) {
  why = rename_refusal(target, error);
  return why == FileTrouble::in_use ? Try::again : Try::refused;
}

// Whether the file the handle holds is `base`, looked at through the handle itself.
bool held_is_base(HANDLE held, const ReplaceBase& base) {
  FileStamp stamp;
  if (!stamp_of(held, stamp)) return false;
  std::string bytes;
  if (base.compare_bytes && (stamp.size > kMaxSettingsFileBytes || !read_all(held, bytes, kMaxSettingsFileBytes))) {
    return false;
  }
  return is_base(base, stamp, bytes);
}

// The held rename: the last look at the target and the rename over it, with the target held
// open from before the look until the rename is made (Windows 10 1607 and later, on NTFS).
//
// The look and the rename are two steps, and another program's save landing between them
// would be replaced unseen; Linux closes that moment by exchanging the two names in one step,
// which Windows cannot do. The hold closes it instead, by what Windows refuses while a file is
// open: a plain rename over it, from any program, is refused as access denied, whatever the
// holder shares, so no save renamed into place the ordinary way (MoveFileEx, ReplaceFile) can
// land while it is held; and the hold does not share writing, so neither can a save written in
// place (a program that already has the file open for writing makes the hold fail, and is
// waited for like any other holder). The look goes through the hold itself, so what it sees is
// what stands at the name until the rename.
// The launcher's own rename must still get through the hold: a rename with POSIX semantics
// replaces a file that is open, but only if every handle on it shares deleting, the hold's
// own included. So the hold shares deleting (held without FILE_SHARE_DELETE, the file would
// refuse our rename as it refuses everyone's), and what it cannot keep out is another
// program that replaces or deletes the file the same POSIX way in that moment.
Try held_rename(HANDLE file, const fs::path& target, RenameRequest& request, const ReplaceBase* base, DWORD& error,
                FileTrouble& why) {
  constexpr DWORD kReplacing = FILE_RENAME_FLAG_POSIX_SEMANTICS | FILE_RENAME_FLAG_REPLACE_IF_EXISTS;
  constexpr DWORD kHoldSharing = FILE_SHARE_READ | FILE_SHARE_DELETE;
  DWORD flags = kReplacing;
  Handle held(INVALID_HANDLE_VALUE);
  if (base) {
    at_replace_step(ReplaceStep::before_check);
    held.h =
        CreateFileW(target.c_str(), GENERIC_READ, kHoldSharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held.valid()) {
      if (!held_is_base(held.h, *base)) return Try::moved;
    } else {
      error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION) {
        why = FileTrouble::in_use;
        return Try::again;
      }
      if (!nothing_there(error)) return Try::plain;
      // Nothing to hold. The version there was is gone; where there was none, the rename makes
      // the name only if no other program has made it meanwhile.
      if (base->stamp) return Try::moved;
      flags = FILE_RENAME_FLAG_POSIX_SEMANTICS;
    }
    at_replace_step(ReplaceStep::before_exchange);
  }
  const bool renamed = request.with_flags(file, flags);
  error = renamed ? ERROR_SUCCESS : GetLastError();
  held.close();
  if (renamed) return Try::done;
  if (held_rename_not_offered(error)) return Try::plain;
  if (flags != kReplacing && renamed_over_something(error)) return Try::moved;
  return after_refusal(target, error, why);
}

// The plain rename, where the held one is not to be had: the target is looked at once more,
// as late as can be, and replaced by a rename that another program's save may still beat
// between the two.
Try plain_rename(HANDLE file, const fs::path& target, RenameRequest& request, const ReplaceBase* base, DWORD& error,
                 FileTrouble& why) {
  if (base) {
    at_replace_step(ReplaceStep::before_check);
    if (!target_is_base(target, *base)) return Try::moved;
  }
  // Where there was no file, the rename makes the name only if nothing has taken it meanwhile.
  const bool replace = !base || base->stamp;
  if (request.plain(file, replace)) return Try::done;
  error = GetLastError();
  if (!replace && renamed_over_something(error)) return Try::moved;
  return after_refusal(target, error, why);
}

// Writes the bytes to the temporary file beside `target` and renames it over the target.
// Whatever fails, the target is untouched and the temporary file gone.
Renamed replace_by_rename(const fs::path& target, std::string_view bytes, const ReplaceBase* base, FileStamp* written,
                          FileTrouble& why) {
  if (g_temporary_files_fail) {
    why = FileTrouble::disk_full;
    return Renamed::failed;
  }
  fs::path temp = target;
  temp += kTempSuffix;
  // A save killed earlier left it behind; one another launcher is still writing is held open
  // without delete sharing and stays.
  DeleteFileW(temp.c_str());
  Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  // Another save holding the temporary file is no reason to write in place: try again later.
  if (!file.valid()) {
    const DWORD error = GetLastError();
    why = trouble_of(error);
    return error == ERROR_ACCESS_DENIED ? Renamed::not_allowed : Renamed::failed;
  }
  const auto give_up = [&](Renamed result) {
    // Deleted through the handle that made it, so no other program's file of that name goes.
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file.h, FileDispositionInfo, &dispose, sizeof dispose)) {
      file.close();
      DeleteFileW(temp.c_str());
    }
    return result;
  };
  if (!write_over(file.h, bytes)) {
    why = trouble_of(GetLastError());
    return give_up(Renamed::failed);
  }
  // The rename goes through the handle that wrote the file: the fewest steps between the last
  // look at the target and its replacing, and the stamp of the file as written is its own.
  RenameRequest request(target);
  bool held_offered = true;
  DWORD error = ERROR_SUCCESS;
  // Most programs hold a file open for a moment while they read it, and Windows refuses the
  // rename for as long as one does (the held rename too, unless the reader shares deleting).
  // Writing in place instead would let that reader see the file cut short, and save it so, so
  // the rename is tried again for a short while first, each time over the version the merge
  // was based on.
  for (int attempt = 1;; ++attempt) {
    Try result = held_offered ? held_rename(file.h, target, request, base, error, why) : Try::plain;
    if (result == Try::plain) {
      held_offered = false;
      result = plain_rename(file.h, target, request, base, error, why);
    }
    if (result == Try::done) break;
    if (result == Try::moved) return give_up(Renamed::moved);
    if (result == Try::again && attempt < kRenameTries) {
      Sleep(kRenamePauseMs);
      continue;
    }
    return give_up(error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? Renamed::not_allowed
                                                                                    : Renamed::failed);
  }
  if (written) stamp_of(file.h, *written);
  return Renamed::done;
}

}  // namespace

ReadAttempt read_settings_file_once(const fs::path& path, std::string& bytes, FileStamp& stamp, FileTrouble& why) {
  return read_once(path, bytes, stamp, why);
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
  const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FileStamp stamp;
  if (!file.valid() || !stamp_of(file.h, stamp)) return std::nullopt;
  return stamp;
}

Replaced replace_on_disk(const fs::path& requested, std::string_view bytes, const ReplaceBase* base, FileStamp* written,
                         FileTrouble& why) {
  why = FileTrouble::other;
  const auto in_place = [&](const fs::path& file) {
    if (base && !target_is_base(file, *base)) return Replaced::moved;
    if (write_in_place(file, bytes, written)) return Replaced::done;
    why = trouble_of(GetLastError());
    return Replaced::failed;
  };
  // Replacing the link's end, not the link, keeps a settings file that the user linked
  // elsewhere where the user put it. A way the system cannot follow has no end to replace,
  // and no name on it may be replaced by a file.
  fs::path target;
  switch (link_end(requested, target)) {
    case LinkEnd::found: break;
    case LinkEnd::unresolvable: return Replaced::failed;
    case LinkEnd::nowhere:
      // A link that leads nowhere is written through, so that it stays a link.
      if (entry_kind(requested) == EntryKind::link) return in_place(requested);
      target = requested;
      break;
  }
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);

  // Opened as the plain in-place write would open it (without cutting it short): what that
  // open refuses (a read-only file, a directory) is not ours to replace.
  {
    const Handle existing(
        CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid()) {
      const DWORD error = GetLastError();
      // Held open elsewhere without write sharing: the rename below may still get through.
      if (!nothing_there(error) && error != ERROR_SHARING_VIOLATION) {
        why = trouble_of(error);
        return Replaced::failed;
      }
    } else {
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileType(existing.h) != FILE_TYPE_DISK || !GetFileInformationByHandle(existing.h, &info)) {
        return Replaced::failed;
      }
      // Windows refuses to open a read-only file for writing; Wine run as root does not.
      if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        why = FileTrouble::no_permission;
        return Replaced::failed;
      }
      // Renaming over one name of several would leave the others with the old settings.
      if (info.nNumberOfLinks > 1) {
        if (base && !target_is_base(target, *base)) return Replaced::moved;
        if (!write_over(existing.h, bytes)) {
          why = trouble_of(GetLastError());
          return Replaced::failed;
        }
        if (written) stamp_of(existing.h, *written);
        return Replaced::done;
      }
    }
  }

  switch (replace_by_rename(target, bytes, base, written, why)) {
    case Renamed::done: why = FileTrouble::none; return Replaced::done;
    case Renamed::moved: why = FileTrouble::none; return Replaced::moved;
    // Out of room the old file stays whole; writing in place could cut it.
    case Renamed::failed: return Replaced::failed;
    // A save over a known version waits for a program that still holds the file open (it is
    // kept, and tried again): written in place, the file would stand cut short for a moment,
    // and that program could read it so and save it so.
    case Renamed::not_allowed:
      if (base && why == FileTrouble::in_use) return Replaced::failed;
      // No new file may be made here, or a plain replace is refused the rename: the in-place
      // write is all that is left.
      break;
  }
  return in_place(target);
}

void fail_temporary_files_as_disk_full(bool on) { g_temporary_files_fail = on; }

bool held_rename_not_offered(unsigned long error) {
  // An information class or flag the system or the volume's file system does not know: Windows
  // before 10 1607, FAT and exFAT volumes, network shares whose server lacks it, Wine.
  switch (error) {
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return true;
    default: return false;
  }
}

void refuse_held_renames(unsigned long error) { g_held_rename_refusal = error; }

std::optional<FileEnd> read_file_end(const fs::path& path, std::uintmax_t max_bytes, std::uintmax_t from) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const Handle file(
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file.valid() || GetFileType(file.h) != FILE_TYPE_DISK || !GetFileSizeEx(file.h, &size)) return std::nullopt;
  FileEnd end;
  end.size = static_cast<std::uintmax_t>(size.QuadPart);
  end.offset = end_start(end.size, max_bytes, from);
  if (end.offset >= end.size) return end;
  LARGE_INTEGER start{};
  start.QuadPart = static_cast<LONGLONG>(end.offset);
  if (!SetFilePointerEx(file.h, start, nullptr, FILE_BEGIN)) return std::nullopt;
  const std::uintmax_t wanted = std::min<std::uintmax_t>(end.size - end.offset, max_bytes);
  end.bytes.resize(static_cast<size_t>(wanted));
  size_t got = 0;
  while (got < end.bytes.size()) {
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(end.bytes.size() - got, kLargestRead));
    DWORD n = 0;
    if (!ReadFile(file.h, end.bytes.data() + got, ask, &n, nullptr)) return std::nullopt;
    if (n == 0) break;  // cut short since it was opened
    got += n;
  }
  end.bytes.resize(got);
  return end;
}

EntryKind entry_kind(const fs::path& path) {
  const Handle entry(open_entry(path, FILE_READ_ATTRIBUTES));
  if (!entry.valid()) {
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? EntryKind::missing : EntryKind::file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(entry.h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !is_entry_itself(entry.h, path)) {
    return EntryKind::link;
  }
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::directory : EntryKind::file;
}

bool remove_entry(const fs::path& path) {
  const Handle entry(open_entry(path, DELETE | FILE_READ_ATTRIBUTES));
  if (!entry.valid()) return false;
  // Deleting through the handle deletes exactly what was opened, and that was checked.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(entry.h, &info)) return false;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !is_entry_itself(entry.h, path)) return false;
  FILE_DISPOSITION_INFO dispose{TRUE};
  return SetFileInformationByHandle(entry.h, FileDispositionInfo, &dispose, sizeof dispose);
}

// A save's temporary file has one fixed name here, which the next save takes over whatever a
// killed save left in it: there is nothing to look for.
void remove_stale_temporaries(const fs::path&) {}

}  // namespace platform
