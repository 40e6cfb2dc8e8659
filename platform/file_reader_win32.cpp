// Windows half of FileReader: CreateFileW sharing everything, a disk file only, ReadFile at an
// offset given in its OVERLAPPED record.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "platform/file_reader.h"

namespace platform {

namespace {

// Sharing read, write and delete lets other programs keep writing, renaming or deleting the file
// while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Each ReadFile asks for at most this many bytes, since its length is a DWORD while std::size_t
// may be wider.
constexpr DWORD kLargestRead = 0x40000000u;

HANDLE handle_of(std::intptr_t stored) { return reinterpret_cast<HANDLE>(stored); }

}  // namespace

FileReader::FileReader(const std::filesystem::path& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER size{};
  // A pipe or character device opens but is not FILE_TYPE_DISK, so open_ stays false; handle_ is
  // already set, so the destructor still closes it.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) return;
  open_ = true;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileReader::~FileReader() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

bool FileReader::read(std::uint64_t offset, void* out, std::size_t bytes) const {
  if (!open_ || offset > size_ || bytes > size_ - offset) return false;
  auto* into = static_cast<char*>(out);
  std::size_t got = 0;
  while (got < bytes) {
    const std::uint64_t at = offset + got;
    OVERLAPPED place{};
    // The 64-bit position is split into OVERLAPPED's low and high halves, so reads beyond 4 GiB
    // still land at the right place.
    place.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes - got, kLargestRead));
    DWORD n = 0;
    // Zero bytes read means the file was cut short since it was opened, so the read fails instead
    // of looping forever.
    if (!ReadFile(handle_of(handle_), into + got, ask, &n, &place) || n == 0) return false;
    got += n;
  }
  return true;
}

}  // namespace platform
