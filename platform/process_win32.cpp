// Windows half of the child-process layer.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>
#include <thread>

#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/process_common.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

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
  return native_of(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

void write_file(NativeHandle file, std::string_view bytes) {
  DWORD written = 0;
  WriteFile(handle_of(file), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void close_file(NativeHandle file) { CloseHandle(handle_of(file)); }

constexpr LogFileCalls kLogFileCalls{&open_log, &open_null_input, &write_file, &close_file};

// The launcher's environment with the request's changes, as the block CreateProcessW takes
// with CREATE_UNICODE_ENVIRONMENT: each entry NUL-terminated, one more NUL at the end.
std::wstring environment_block(const SpawnRequest& request) {
  std::vector<NativeString> own;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += own.back().size() + 1) own.emplace_back(entry);
    FreeEnvironmentStringsW(strings);
  }
  std::wstring block;
  for (const NativeString& entry : child_environment(std::move(own), request)) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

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
  const std::u16string line = platform::command_line(request);
  std::wstring command(line.begin(), line.end());
  std::wstring environment = environment_block(request);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, logged ? TRUE : FALSE,
                                      (logged ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE) | CREATE_UNICODE_ENVIRONMENT,
                                      environment.data(), request.working_dir.c_str(), &startup, &process);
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

}  // namespace platform
