#include "launcher/run/runner.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "ui/language.h"
#include "launcher/run/log_tail.h"
#include "launcher/run/volume_keys.h"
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
// The launch script answers a key install with this code when it installed the keys.
constexpr std::uint32_t kKeysInstalledExitCode = 10;

const char* const kShaderDirVariable = "KAVRI_FSR4_DIR";
const char* const kUnbufferedVariable = "PYTHONUNBUFFERED";

fs::path script_relative() { return fs::path("scripts") / "kavri_launch.py"; }

bool is_present_file(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::string missing_files_message() {
  const fs::path interpreter = fs::path(platform::kInterpreterRelative).make_preferred();
  return fill_in(tr("Launcher files are missing ({0}, {1}). Re-extract the full package."),
                 {platform::utf8_from_path(interpreter), platform::utf8_from_path(script_relative())});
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

platform::SpawnRequest build_request(const RunSetup& setup, RunKind kind) {
  platform::SpawnRequest request;
  request.program = interpreter_path(setup.package_root);
  const fs::path script = launch_script_path(setup.package_root);
  const std::string& game_folder = setup.game_folder;

  std::vector<std::string> arguments{"--game", game_folder};
  if (kind == kKeyInstallRun) arguments.push_back("--install-dlc");

  // POSIX hands these bytes to the child untouched, so a folder whose name is not UTF-8 still
  // reaches the script as the folder the check found; Windows takes the command line.
  request.argv = {platform::utf8_from_path(request.program), platform::utf8_from_path(script)};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.command_line = quote(platform::utf16_from_path(request.program));
  request.command_line += u' ';
  request.command_line += quote(platform::utf16_from_path(script));
  for (const std::string& argument : arguments) {
    request.command_line += u' ';
    request.command_line += quote(platform::utf16_from_utf8(argument));
  }
  request.working_dir = setup.package_root;
  return request;
}

void prepare_environment(const fs::path& package_root) {
  platform::prepend_to_path(package_root / "bin");
  platform::set_environment(kShaderDirVariable, package_root / "fsr4_shaders");
  platform::set_environment(kUnbufferedVariable, "1");
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u16string quote(std::u16string_view argument) {
  std::u16string quoted(1, u'"');
  size_t pending_backslashes = 0;
  for (const char16_t unit : argument) {
    if (unit == u'\\') {
      ++pending_backslashes;
    } else if (unit == u'"') {
      quoted.append(2 * pending_backslashes + 1, u'\\');
      quoted.push_back(u'"');
      pending_backslashes = 0;
    } else {
      quoted.append(pending_backslashes, u'\\');
      quoted.push_back(unit);
      pending_backslashes = 0;
    }
  }
  quoted.append(2 * pending_backslashes, u'\\');
  quoted.push_back(u'"');
  return quoted;
}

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

fs::path interpreter_path(const fs::path& package_root) {
  return package_root / fs::path(platform::kInterpreterRelative);
}

fs::path launch_script_path(const fs::path& package_root) { return package_root / script_relative(); }

RunStart start_run(RunState& run, const RunSetup& setup, RunKind kind) {
  run.mode = kind;
  run.status.clear();
  run.notice.clear();
  run.failed_log.reset();
  run.dialog_problem.clear();
  run.ended_code.reset();  // a look after the last run that has not come in is no longer wanted
  run.log_path = plan_log(setup, kind);

  if (!is_present_file(interpreter_path(setup.package_root)) || !is_present_file(launch_script_path(setup.package_root))) {
    run.status = missing_files_message();
    run.log_path.clear();
    return RunStart::kNothing;
  }

  platform::SpawnRequest request = build_request(setup, kind);
  prepare_environment(setup.package_root);
  request.log = run.log_path;
  if (!request.log.empty()) {
    // UTF-8, so that a game folder with letters outside ASCII reads right in the log.
    request.log_header = std::string(kLogHeaderStart) + platform::utf8_from_utf16(request.command_line) +
                         std::string(kLogHeaderEnd);
  }
  run.log_header_bytes = request.log_header.size();

  const platform::SpawnResult started = platform::spawn_child(request);
  run.log_opened = started.logged;
  if (!started.child) {
    const std::string error = fill_in(tr(platform::kStartErrorPattern),
                                      {std::to_string(started.error), platform::start_error_detail(started.error)});
    run.status = fill_in(tr("Couldn't start the game launcher ({0})."), {error});
    run.log_path.clear();
    return RunStart::kNothing;
  }
  run.child = started.child;
  return kind == kKeyInstallRun ? RunStart::kKeyInstallRun : RunStart::kGameRun;
}

void report_run_end(RunState& run, std::uint32_t exit_code, bool log_gone) {
  // A log was planned but could not be opened: the child ran without one, so the line must
  // not send the user looking for details that were never saved.
  // A log that was written and then deleted or replaced (by a folder, a pipe) by the time the
  // run ended: its details cannot be shown either.
  const bool log_there = run.log_opened && !log_gone;
  // A written log gets its own button under the line (launcher_tab.cpp), so the line need not
  // send the user through OPTIONS to find it. Each line is one whole sentence pair, so that a
  // language can word the second sentence to follow its first.
  const std::string code = exit_code_text(exit_code);
  if (run.mode == kKeyInstallRun) {
    if (exit_code == kKeysInstalledExitCode) {
      run.notice = tr("Volume keys installed. They take effect the next time the game starts.");
    } else if (exit_code != 0) {
      run.status = fill_in(
          log_there ? tr("Installing the volume keys failed (exit code {0}). Details are in the log file.")
          : log_gone ? tr("Installing the volume keys failed (exit code {0}). The log file is no longer there, so no "
                          "details can be shown.")
                     : tr("Installing the volume keys failed (exit code {0}). The log file could not be written, so no "
                          "details were saved."),
          {code});
    }
    return;
  }
  if (exit_code == 0) return;
  const char* pattern =
      run.log_path.empty()
          ? tr("The game closed unexpectedly (exit code {0}). Turn on \"Write log file\" in Options to capture details "
               "next time.")
      : log_there ? tr("The game closed unexpectedly (exit code {0}). Details were saved to the log file.")
      : log_gone  ? tr("The game closed unexpectedly (exit code {0}). The log file is no longer there, so no details "
                       "can be shown.")
                  : tr("The game closed unexpectedly (exit code {0}). The log file could not be written, so no "
                       "details were saved.");
  run.status = fill_in(pattern, {code});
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
  if (!run.status.empty() && logged && look.log_is_file) run.failed_log = FailedRunLog{run.log_path, look.last_lines};
}

std::optional<std::uint32_t> check_child(RunState& run) {
  const std::optional<std::uint32_t> exit_code = take_child_end(run);
  if (exit_code) finish_run_end(run, *exit_code, look_after_run(run_end_question(run, {})));
  return exit_code;
}
