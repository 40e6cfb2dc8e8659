// POSIX half of the child-process layer: posix_spawn with file actions, /dev/null and
// waitpid(WNOHANG), mirroring what the Windows half does with CreateProcessW.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/process.h"

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kFirstFreeFd = 3;  // above standard input, output and error
constexpr std::uint32_t kSignalExitBase = 128;

// Opens with close-on-exec and keeps the descriptor clear of 0, 1 and 2: the dup2 actions
// below would otherwise overwrite one of these descriptors with another before using it.
int open_above_std(const char* file, int flags, mode_t mode = 0) {
  const int fd = ::open(file, flags | O_CLOEXEC, mode);
  if (fd < 0 || fd >= kFirstFreeFd) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeFd);
  ::close(fd);
  return moved;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk or a failing device: the header is not essential
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void close_if_open(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

SpawnResult spawn_child(const SpawnRequest& request) {
  int log_fd = -1;
  int null_fd = -1;
  if (!request.log.empty()) {
    std::error_code ec;
    fs::create_directories(request.log.parent_path(), ec);
    log_fd = open_above_std(request.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    null_fd = open_above_std("/dev/null", O_RDONLY);
    if (log_fd >= 0 && null_fd >= 0) {
      write_all(log_fd, request.log_header);
    } else {
      close_if_open(log_fd);
      close_if_open(null_fd);
    }
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (log_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_fd, STDERR_FILENO);
  }
  posix_spawn_file_actions_addchdir_np(&actions, request.working_dir.c_str());

  // The child starts with no blocked signal and default handlers, whatever SDL set up here.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(request.argv.size() + 1);
  for (const std::string& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close_if_open(log_fd);
  close_if_open(null_fd);

  SpawnResult result;
  if (error != 0) {
    result.error = static_cast<std::uint32_t>(error);
  } else {
    result.child = Child{static_cast<std::intptr_t>(pid)};
  }
  return result;
}

std::optional<std::uint32_t> poll_child(Child child) {
  int status = 0;
  const pid_t pid = static_cast<pid_t>(child.native);
  // 0 and -1 are no process id: waitpid would take any child of ours for them. Like a wait
  // on an invalid handle on Windows, that counts as "still running".
  if (pid <= 0) return std::nullopt;
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  if (got == pid) {
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return kSignalExitBase + static_cast<std::uint32_t>(WTERMSIG(status));
    return 0u;
  }
  // Someone else reaped it: it has ended and its exit code is lost. Any other failure is
  // taken as "still running" and asked again next frame.
  if (got < 0 && errno == ECHILD) return 0u;
  return std::nullopt;
}

void release_child(Child) {
  // A process id holds nothing to close; the child outlives the launcher and is reaped by
  // whoever inherits it.
}

std::string start_error_text(std::uint32_t error) {
  return "system error " + std::to_string(error) + ": " + std::strerror(static_cast<int>(error));
}

void prepend_to_path(const fs::path& dir) {
  const std::string& entry = dir.native();
  const char* current = std::getenv("PATH");
  if (!current || !*current) {
    ::setenv("PATH", entry.c_str(), 1);
    return;
  }
  const std::string_view value(current);
  if (value.substr(0, value.find(':')) == entry) return;
  const std::string joined = entry + ":" + std::string(value);
  ::setenv("PATH", joined.c_str(), 1);
}

void set_environment(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (which rules out overlong forms,
    // surrogates and values above U+10FFFF); later bytes are always 80..BF.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    size_t taken = 1;
    while (taken < length && i + taken < utf8.size()) {
      const unsigned char next = byte(i + taken);
      if (next < low || next > high) break;
      cp = (cp << 6) | (next & 0x3F);
      low = 0x80, high = 0xBF;
      ++taken;
    }
    // A broken sequence becomes one U+FFFD for the bytes that could still have been valid.
    append_utf16(out, taken == length ? cp : U'\uFFFD');
    i += taken;
  }
  return out;
}

std::u16string utf16_from_path(const fs::path& path) { return utf16_from_utf8(path.native()); }

}  // namespace platform
