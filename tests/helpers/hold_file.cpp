// Holds a file open from a process of its own, the way an editor or the game may hold a
// settings file on Windows, until it is told to let go. Used by the Windows tests; elsewhere a
// held file stops nobody, and the helper only says so.
//
// Usage: hold_file FILE SHARE READY RELEASE
//   SHARE    none: nobody else may open the file; read: others may read it, not write or
//            replace it; read-write: others may read and write it, as the C library's readers
//            let them; all: others may also delete or replace it
//   READY    written once FILE is held
//   RELEASE  the helper lets go of FILE and ends once this exists (or after a minute)
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  const std::wstring name = argv[2];
  DWORD share = 0;
  if (name == L"read") share = FILE_SHARE_READ;
  if (name == L"read-write") share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (name == L"all") share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE held = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int waited_ms = 0; waited_ms < 60'000; waited_ms += 5) {
    if (GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(5);
  }
  CloseHandle(held);
  return 0;
}
#else
int main() { return 2; }
#endif
