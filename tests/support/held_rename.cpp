/*
 * Probes whether a rename by handle with POSIX semantics and replace-if-exists can land on a
 * target that another handle holds open. It creates a target and a probe file in `directory`,
 * tries the rename from the probe onto the target, closes both handles and removes both names
 * whatever happened. Off Windows the answer is false without touching the disk.
 */
#include "held_rename.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <system_error>
#include <vector>

// FileRenameInfoEx, which MinGW-w64's headers keep behind a version test no _WIN32_WINNT
// passes; the number is Windows' own.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

bool held_renames_offered(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  const fs::path from = directory / "held-rename.probe", to = directory / "held-rename.target";
  // The target stays open with delete sharing through the whole attempt, so the rename must
  // replace a file that is held open.
  HANDLE target = CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // DELETE access is what a rename by handle needs on the file being renamed.
  HANDLE file =
      CreateFileW(from.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool offered = false;
  if (target != INVALID_HANDLE_VALUE && file != INVALID_HANDLE_VALUE) {
    // Over the target while it is open (sharing deleting), as a save makes it.
    const std::wstring name = fs::absolute(to).wstring();
    // FILE_RENAME_INFO already holds one wchar_t of FileName, and the vector's bytes start zeroed,
    // so the copied name ends with a zero character.
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->Flags = FILE_RENAME_FLAG_POSIX_SEMANTICS | FILE_RENAME_FLAG_REPLACE_IF_EXISTS;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.c_str(), rename->FileNameLength);
    // Any failure, a class the system does not know included, leaves `offered` false.
    offered = SetFileInformationByHandle(file, kFileRenameInfoEx, rename, static_cast<DWORD>(buffer.size()));
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
  // The error_code overloads keep a removal from throwing when a file was never made.
  std::error_code ec;
  fs::remove(from, ec);
  fs::remove(to, ec);
  return offered;
}
#else
bool held_renames_offered(const std::filesystem::path&) { return false; }
#endif
