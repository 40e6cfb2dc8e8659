/*
 * Installs a helper program as a temporary package's script interpreter and reads back what the
 * helper recorded about each start. install_fake_interpreter copies the helper, makes its empty
 * launch script and writes its configuration, and the configuration and record files both sit in
 * the interpreter's own folder. A record is parsed line by line as a kind and a hex-encoded value,
 * and it only counts once its "done" line is there, so wait_for_fake_record can poll until a start
 * has finished writing it. ScopedLaunchEnvironment saves three variables when it is built and puts
 * them back through set_variable when it is destroyed.
 */
#include "fake_interpreter.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "models/run/runner.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kHelperFile = "fake_python.exe";
#else
constexpr const char* kHelperFile = "fake_python";
#endif

// The configuration and record files sit beside the interpreter, so each function here finds them
// through this folder.
fs::path helper_dir(const TempPackage& package) { return interpreter_path(package.root()).parent_path(); }

std::string unhex(const std::string& text) {
  std::string bytes;
  // Each pair of hex digits becomes one byte, so "413d" gives "A=". An odd last digit is dropped
  // because the loop needs two digits, and stoi throws on a pair that is not hex.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

void set_variable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // An absent value is passed as an empty string, which _putenv_s takes as removing the variable.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace

void install_fake_interpreter(const TempPackage& package, const std::string& config) {
  const fs::path interpreter = interpreter_path(package.root());
  fs::create_directories(interpreter.parent_path());
  // Overwriting lets a test install the helper again over an earlier copy.
  fs::copy_file(fs::path(GLIMWICK_TEST_HELPERS_DIR) / kHelperFile, interpreter, fs::copy_options::overwrite_existing);
  fs::permissions(interpreter, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  package.write(fs::relative(launch_script_path(package.root()), package.root()), "");
  configure_fake_interpreter(package, config);
}

void configure_fake_interpreter(const TempPackage& package, const std::string& config) {
  // trunc makes a new configuration replace the old one whole rather than add to it.
  std::ofstream out(helper_dir(package) / "fake_python.cfg", std::ios::binary | std::ios::trunc);
  out << config;
}

std::optional<FakeRecord> fake_record(const TempPackage& package) {
  std::ifstream in(helper_dir(package) / "fake_python.record", std::ios::binary);
  // No record file means the helper has not started yet.
  if (!in) return std::nullopt;
  FakeRecord record;
  bool complete = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, value;
    // Each line is a kind and one hex value. Kinds the parser does not know are skipped.
    words >> kind >> value;
    if (kind == "arg") record.args.push_back(unhex(value));
    if (kind == "cwd") record.cwd = unhex(value);
    if (kind == "env") {
      const std::string entry = unhex(value);
      // The search starts at 1 so a name that begins with '=' keeps it: "=C:=C:\x" gives the name
      // "=C:" and the value "C:\x".
      const size_t eq = entry.find('=', 1);  // Windows keeps "=C:" style entries
      if (eq != std::string::npos) record.env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    if (kind == "stdin") record.stdin_is_null = value == "null";
    if (kind == "done") complete = true;
  }
  // A record with no "done" line may still be being written, so it reads as nothing.
  if (!complete) return std::nullopt;
  return record;
}

std::optional<FakeRecord> wait_for_fake_record(const TempPackage& package, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The record is read before the clock is checked, so even a zero limit reads it once.
    if (auto record = fake_record(package)) return record;
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void clear_fake_record(const TempPackage& package) {
  std::error_code ec;
  // The error_code form lets this run when there is no record to remove.
  fs::remove(helper_dir(package) / "fake_python.record", ec);
}

void set_launcher_environment(const std::string& name, const std::string& value) { set_variable(name, value); }

std::optional<std::string> launcher_environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

ScopedLaunchEnvironment::ScopedLaunchEnvironment() {
  // Only these three variables are saved; anything else a test sets stays changed after the scope
  // ends.
  for (const char* name : {"PATH", "KAVRI_FSR4_DIR", "PYTHONUNBUFFERED"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
}

ScopedLaunchEnvironment::~ScopedLaunchEnvironment() {
  for (const auto& [name, value] : saved_) set_variable(name, value);
}

void install_waiting_game(const TempPackage& package, int exit_code) {
  // The helper waits until the package's "release" file exists, then exits with `exit_code`.
  install_fake_interpreter(
      package, "wait " + platform::utf8_from_path(package / "release") + "\nexit " + std::to_string(exit_code) + "\n");
  package.write("game/sce_sys/param.sfo", "sfo");
  package.write("out/QPRD40917/game-folder.txt", platform::utf8_from_path(package / "game") + "\n");
}

// Creating the empty file is the signal the waiting helper looks for.
void release_run(const TempPackage& package) { package.write("release", ""); }
