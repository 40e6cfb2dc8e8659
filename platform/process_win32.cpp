// Windows half of the child-process layer.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// GetEnvironmentVariableW's largest value, with room for the terminating NUL.
constexpr DWORD kEnvBufferChars = 32768;

HANDLE handle_of(Child child) { return reinterpret_cast<HANDLE>(child.native); }

void close_if_open(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

}  // namespace

SpawnResult spawn_child(const SpawnRequest& request) {
  HANDLE log = INVALID_HANDLE_VALUE;
  HANDLE null_input = INVALID_HANDLE_VALUE;
  if (!request.log.empty()) {
    std::error_code ec;
    fs::create_directories(request.log.parent_path(), ec);
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.lpSecurityDescriptor = nullptr;
    inheritable.bInheritHandle = TRUE;
    log = CreateFileW(request.log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    null_input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE && null_input != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(log, request.log_header.data(), static_cast<DWORD>(request.log_header.size()), &written,
                nullptr);
    } else {
      close_if_open(log);
      close_if_open(null_input);
    }
  }
  const bool logged = log != INVALID_HANDLE_VALUE;

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (logged) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input;
    startup.hStdOutput = log;
    startup.hStdError = log;
  }
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring command_line(request.command_line.begin(), request.command_line.end());
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, logged ? TRUE : FALSE,
                                      logged ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE, nullptr,
                                      request.working_dir.c_str(), &startup, &process);
  const DWORD error = started ? 0 : GetLastError();
  close_if_open(log);
  close_if_open(null_input);

  SpawnResult result;
  if (!started) {
    result.error = error;
    return result;
  }
  CloseHandle(process.hThread);
  result.child = Child{reinterpret_cast<std::intptr_t>(process.hProcess)};
  return result;
}

std::optional<std::uint32_t> poll_child(Child child) {
  // Only the signalled state counts; a time-out or a failed wait means it still runs.
  if (WaitForSingleObject(handle_of(child), 0) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_of(child), &code)) code = 0;
  CloseHandle(handle_of(child));
  return static_cast<std::uint32_t>(code);
}

void release_child(Child child) { CloseHandle(handle_of(child)); }

std::string start_error_text(std::uint32_t error) { return "Windows error " + std::to_string(error); }

void prepend_to_path(const fs::path& dir) {
  const std::wstring& entry = dir.native();
  std::wstring current(kEnvBufferChars, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PATH", current.data(), kEnvBufferChars);
  if (length >= 1 && length < kEnvBufferChars) {
    current.resize(length);
    if (current.compare(0, current.find(L';'), entry) == 0) return;
    const std::wstring joined = entry + L";" + current;
    SetEnvironmentVariableW(L"PATH", joined.c_str());
  } else {
    SetEnvironmentVariableW(L"PATH", entry.c_str());
  }
}

void set_environment(const char* name, const fs::path& value) {
  const std::u16string wide_name = utf16_from_utf8(name);
  const std::wstring name_w(wide_name.begin(), wide_name.end());
  SetEnvironmentVariableW(name_w.c_str(), value.c_str());
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Without MB_ERR_INVALID_CHARS broken sequences become U+FFFD instead of failing.
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return std::u16string(wide.begin(), wide.end());
}

std::u16string utf16_from_path(const fs::path& path) {
  const std::wstring& wide = path.native();
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace platform
