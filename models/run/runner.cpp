#include "models/run/runner.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "models/package/paths.h"
#include "models/run/log_tail.h"
#include "models/run/volume_keys.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLogPrefix = "Glimwick-";
constexpr std::string_view kKeyLogPrefix = "Glimwick-keys-";
constexpr std::string_view kLogExtension = ".log";
// Repeat starts within one second: "_02" to "_99", two digits so that byte order is age order.
constexpr int kFirstRepeat = 2;
constexpr int kLastRepeat = 99;
constexpr std::string_view kLogHeaderStart = "Glimwick launcher log\nCommand: ";
constexpr std::string_view kLogHeaderEnd = "\n\n";

const char* const kShaderDirVariable = "KAVRI_FSR4_DIR";
const char* const kUnbufferedVariable = "PYTHONUNBUFFERED";

bool is_present_file(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  // The launcher has one UI thread, so the shared buffer of localtime is safe here.
  const std::tm* local = std::localtime(&now);
  return local ? *local : std::tm{};
}

// The logged run's file, after making room for it; empty when this run keeps no log.
fs::path plan_log(const RunSetup& setup, RunKind kind) {
  if (kind != kKeyInstallRun && !setup.log_to_file) return {};
  const std::tm now = local_now();
  std::error_code ec;
  fs::create_directories(setup.log_dir, ec);
  prune_logs(setup.log_dir);
  return new_log_path(setup.log_dir, kind, now);
}

// Anything at all of that name, a dangling link included: opening it would overwrite something.
bool is_taken(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

void prepare_environment(platform::SpawnRequest& request, const fs::path& package_root) {
  const Paths paths = derive_paths(package_root);
  request.path_first = paths.bin_dir;
  request.environment = {{kShaderDirVariable, paths.shaders_dir}, {kUnbufferedVariable, "1"}};
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string log_file_name(RunKind kind, const std::tm& local_time) {
  char stamp[32] = {};
  if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time) == 0) stamp[0] = '\0';
  return std::string(kind == kKeyInstallRun ? kKeyLogPrefix : kLogPrefix) + stamp + std::string(kLogExtension);
}

fs::path new_log_path(const fs::path& log_dir, RunKind kind, const std::tm& local_time) {
  const std::string name = log_file_name(kind, local_time);
  const std::string stem = name.substr(0, name.size() - kLogExtension.size());
  fs::path log = log_dir / name;
  for (int repeat = kFirstRepeat; repeat <= kLastRepeat && is_taken(log); ++repeat) {
    char suffix[8] = {};
    std::snprintf(suffix, sizeof suffix, "_%02d", repeat);
    log = log_dir / (stem + suffix + std::string(kLogExtension));
  }
  return log;
}

void prune_logs(const fs::path& log_dir) {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (fs::directory_iterator it(log_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec)) continue;  // follows symbolic links
    const fs::path& file = it->path();
    if (file.extension().native() != fs::path(kLogExtension).native()) continue;
    if (!starts_with(platform::utf8_from_path(file.filename()), kLogPrefix)) continue;
    logs.push_back(file);
  }
  std::sort(logs.begin(), logs.end());
  for (size_t first = 0; logs.size() - first >= static_cast<size_t>(kLogsKept); ++first) {
    std::error_code remove_ec;
    fs::remove(logs[first], remove_ec);
  }
}

std::string exit_code_text(std::uint32_t exit_code) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(exit_code));
  return text;
}

fs::path interpreter_path(const fs::path& package_root) { return derive_paths(package_root).interpreter; }

fs::path launch_script_path(const fs::path& package_root) { return derive_paths(package_root).launch_script; }

platform::SpawnRequest spawn_request(const RunSetup& setup, RunKind kind) {
  platform::SpawnRequest request;
  request.program = interpreter_path(setup.package_root);
  // POSIX hands these bytes to the child untouched, so a folder whose name is not UTF-8 still
  // reaches the script as the folder the check found; Windows takes the command line made of
  // them (platform/command_line.h).
  request.argv = {platform::utf8_from_path(request.program),
                  platform::utf8_from_path(launch_script_path(setup.package_root)), "--game", setup.game_folder};
  if (kind == kKeyInstallRun) request.argv.push_back("--install-dlc");
  request.working_dir = setup.package_root;
  prepare_environment(request, setup.package_root);
  return request;
}

RunStart start_run(RunState& run, const RunSetup& setup, RunKind kind) {
  run.mode = kind;
  run.outcome = {};
  run.failed_log.reset();
  run.dialog_failed = false;
  run.ended_code.reset();  // a look after the last run that has not come in is no longer wanted
  run.log_path = plan_log(setup, kind);

  if (!is_present_file(interpreter_path(setup.package_root)) ||
      !is_present_file(launch_script_path(setup.package_root))) {
    run.outcome = {RunOutcome::kFilesMissing, kind};
    run.log_path.clear();
    return RunStart::kNothing;
  }

  platform::SpawnRequest request = spawn_request(setup, kind);
  request.log = run.log_path;
  if (!request.log.empty()) {
    // UTF-8, so that a game folder with letters outside ASCII reads right in the log.
    request.log_header = std::string(kLogHeaderStart) + platform::utf8_from_utf16(platform::command_line(request)) +
                         std::string(kLogHeaderEnd);
  }
  run.log_header_bytes = request.log_header.size();

  const platform::SpawnResult started = platform::spawn_child(request);
  run.log_opened = started.logged;
  if (!started.child) {
    run.outcome = {RunOutcome::kStartFailed, kind, started.error};
    run.log_path.clear();
    return RunStart::kNothing;
  }
  run.child = started.child;
  return kind == kKeyInstallRun ? RunStart::kKeyInstallRun : RunStart::kGameRun;
}

bool is_failure(const RunOutcome& outcome) {
  switch (outcome.kind) {
    case RunOutcome::kNone: return false;
    case RunOutcome::kFilesMissing:
    case RunOutcome::kStartFailed: return true;
    case RunOutcome::kEnded:
      return outcome.exit_code != 0 && !(outcome.run == kKeyInstallRun && outcome.exit_code == kKeysInstalledExitCode);
  }
  return false;
}

bool keys_were_installed(const RunOutcome& outcome) {
  return outcome.kind == RunOutcome::kEnded && outcome.run == kKeyInstallRun &&
         outcome.exit_code == kKeysInstalledExitCode;
}

void report_run_end(RunState& run, std::uint32_t exit_code, bool log_gone) {
  // A log was planned but could not be opened: the child ran without one, so the line must
  // not send the user looking for details that were never saved. A log that was written and
  // then deleted or replaced (by a folder, a pipe) by the time the run ended: its details
  // cannot be shown either.
  LogState log = LogState::kNone;
  if (!run.log_path.empty())
    log = !run.log_opened ? LogState::kNotWritten : log_gone ? LogState::kGone : LogState::kWritten;
  run.outcome = {RunOutcome::kEnded, run.mode, 0, exit_code, log};
}

std::optional<std::uint32_t> take_child_end(RunState& run) {
  if (!run.child) return std::nullopt;
  const std::optional<std::uint32_t> exit_code = platform::poll_child(*run.child);
  if (!exit_code) return std::nullopt;
  run.child.reset();
  return exit_code;
}

RunEndQuestion run_end_question(const RunState& run, const fs::path& package_root) {
  RunEndQuestion question;
  question.package_root = package_root;
  if (run.log_opened && !run.log_path.empty()) question.log = run.log_path;
  question.body_offset = run.log_header_bytes;
  return question;
}

RunEndLook look_after_run(const RunEndQuestion& question) {
  RunEndLook look;
  if (!question.package_root.empty()) look.keys_found = installed_keys(question.package_root);
  if (!question.log.empty()) {
    std::error_code ec;
    look.log_is_file = fs::is_regular_file(question.log, ec);
    if (look.log_is_file) look.last_lines = read_log_tail(question.log, question.body_offset);
  }
  return look;
}

void finish_run_end(RunState& run, std::uint32_t exit_code, const RunEndLook& look) {
  if (look.keys_found) run.keys_found = *look.keys_found;
  const bool logged = run.log_opened && !run.log_path.empty();
  report_run_end(run, exit_code, logged && !look.log_is_file);
  // A red line for a run whose output went to a log that is still there: its last lines.
  if (is_failure(run.outcome) && logged && look.log_is_file)
    run.failed_log = FailedRunLog{run.log_path, look.last_lines};
}

std::optional<std::uint32_t> check_child(RunState& run) {
  const std::optional<std::uint32_t> exit_code = take_child_end(run);
  if (exit_code) finish_run_end(run, *exit_code, look_after_run(run_end_question(run, {})));
  return exit_code;
}
