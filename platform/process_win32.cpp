// Windows half of the child-process layer.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>
#include <thread>

#include "platform/process.h"
#include "platform/process_common.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// GetEnvironmentVariableW's largest value, with room for the terminating NUL.
constexpr DWORD kEnvBufferChars = 32768;

HANDLE handle_of(Child child) { return reinterpret_cast<HANDLE>(child.native); }

HANDLE handle_of(NativeHandle file) { return reinterpret_cast<HANDLE>(file); }
NativeHandle native_of(HANDLE file) { return reinterpret_cast<NativeHandle>(file); }

// Both inheritable (no descriptor, inheritance on): the child gets them as standard handles.
SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof(attributes);
  attributes.lpSecurityDescriptor = nullptr;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

NativeHandle open_log(const fs::path& log) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  return native_of(CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

NativeHandle open_null_input() {
  SECURITY_ATTRIBUTES attributes = inheritable();
  return native_of(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void write_file(NativeHandle file, std::string_view bytes) {
  DWORD written = 0;
  WriteFile(handle_of(file), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void close_file(NativeHandle file) { CloseHandle(handle_of(file)); }

constexpr LogFileCalls kLogFileCalls{&open_log, &open_null_input, &write_file, &close_file};

}  // namespace

SpawnResult spawn_child(const SpawnRequest& request) {
  const LogFiles files = open_log_files(request, kLogFileCalls);
  const bool logged = files.used();

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (logged) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handle_of(files.null_input);
    startup.hStdOutput = handle_of(files.log);
    startup.hStdError = handle_of(files.log);
  }
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring command_line(request.command_line.begin(), request.command_line.end());
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, logged ? TRUE : FALSE,
                                      logged ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE, nullptr,
                                      request.working_dir.c_str(), &startup, &process);
  const DWORD error = started ? 0 : GetLastError();
  if (logged) {
    close_file(files.log);
    close_file(files.null_input);
  }

  SpawnResult result;
  result.logged = files.used();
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

bool watch_child(Child child, void (*on_end)()) {
  if (!on_end) return false;
  // A handle of the waiter's own, so that poll_child may close the launcher's at any time.
  HANDLE own = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle_of(child), GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0)) {
    return false;
  }
  try {
    std::thread([own, on_end] {
      WaitForSingleObject(own, INFINITE);
      CloseHandle(own);
      on_end();
    }).detach();
  } catch (const std::system_error&) {
    CloseHandle(own);
    return false;
  }
  return true;
}

void release_child(Child child) { CloseHandle(handle_of(child)); }

std::string start_error_text(std::uint32_t error) { return "Windows error " + std::to_string(error); }

const char* const kStartErrorPattern = "Windows error {0}";  // in po/glimwick.pot

std::string start_error_detail(std::uint32_t) { return {}; }

void prepend_to_path(const fs::path& dir) {
  std::wstring current(kEnvBufferChars, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PATH", current.data(), kEnvBufferChars);
  // Unset, empty or longer than the buffer: read as empty, so PATH becomes the directory alone.
  current.resize(length >= 1 && length < kEnvBufferChars ? length : 0);
  const std::optional<NativeString> path = path_with_first_entry(current, dir.native());
  if (path) SetEnvironmentVariableW(L"PATH", path->c_str());
}

void set_environment(const char* name, const fs::path& value) {
  const std::u16string wide_name = utf16_from_utf8(name);
  const std::wstring name_w(wide_name.begin(), wide_name.end());
  SetEnvironmentVariableW(name_w.c_str(), value.c_str());
}

}  // namespace platform
