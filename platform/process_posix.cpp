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
#include <thread>

#include "platform/process.h"
#include "platform/process_common.h"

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

void write_all(NativeHandle fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(fd), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk or a failing device: the header is not essential
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void close_fd(NativeHandle fd) { ::close(static_cast<int>(fd)); }

NativeHandle open_log(const fs::path& log) { return open_above_std(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666); }

NativeHandle open_null_input() { return open_above_std("/dev/null", O_RDONLY); }

constexpr LogFileCalls kLogFileCalls{&open_log, &open_null_input, &write_all, &close_fd};

}  // namespace

SpawnResult spawn_child(const SpawnRequest& request) {
  const LogFiles files = open_log_files(request, kLogFileCalls);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (files.used()) {
    posix_spawn_file_actions_adddup2(&actions, static_cast<int>(files.null_input), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, static_cast<int>(files.log), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, static_cast<int>(files.log), STDERR_FILENO);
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

  std::vector<NativeString> own;
  for (char** entry = environ; entry && *entry; ++entry) own.emplace_back(*entry);
  const std::vector<NativeString> environment = child_environment(std::move(own), request);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const NativeString& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (files.used()) {
    close_fd(files.log);
    close_fd(files.null_input);
  }

  SpawnResult result;
  result.logged = files.used();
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

bool watch_child(Child child, void (*on_end)()) {
  const pid_t pid = static_cast<pid_t>(child.native);
  if (pid <= 0 || !on_end) return false;
  try {
    std::thread([pid, on_end] {
      // WNOWAIT leaves the ended child as it is for poll_child's waitpid to reap.
      siginfo_t info{};
      while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
      }
      on_end();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void release_child(Child) {
  // A process id holds nothing to close; the child outlives the launcher and is reaped by
  // whoever inherits it.
}

std::string start_error_text(std::uint32_t error) {
  return "system error " + std::to_string(error) + ": " + start_error_detail(error);
}

const char* const kStartErrorPattern = "system error {0}: {1}";  // in po/glimwick.pot

std::string start_error_detail(std::uint32_t error) { return std::strerror(static_cast<int>(error)); }

}  // namespace platform
