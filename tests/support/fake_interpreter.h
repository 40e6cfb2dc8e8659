// Puts the fake_python helper in a temporary package as its script interpreter, next to an
// empty launch script, and reads back what the helper recorded about how it was started.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_package.h"

// Copies the helper to the package's interpreter path and writes scripts/kavri_launch.py.
// `config` is the helper's configuration ("exit N", "wait FILE", "signal S"; one a line).
void install_fake_interpreter(const TempPackage& package, const std::string& config = "");
// Replaces the helper's configuration.
void configure_fake_interpreter(const TempPackage& package, const std::string& config);

// A package ready for PLAY: a game folder the launcher finds, remembered in game-folder.txt,
// and the helper as its interpreter, running until release_run and then ending with
// `exit_code`.
void install_waiting_game(const TempPackage& package, int exit_code);
// Lets the helper of install_waiting_game end its run.
void release_run(const TempPackage& package);

// What one start of the helper saw.
struct FakeRecord {
  std::vector<std::string> args;  // after the program, as bytes
  std::string cwd;
  std::map<std::string, std::string> env;  // NAME -> value
  bool stdin_is_null = false;
};

// The helper's record, or nothing when it has not (yet) written one.
std::optional<FakeRecord> fake_record(const TempPackage& package);
// Waits up to `limit` for the record to appear.
std::optional<FakeRecord> wait_for_fake_record(const TempPackage& package,
                                               std::chrono::milliseconds limit = std::chrono::seconds(30));
// Deletes the record, so that the next start's record is not confused with the last.
void clear_fake_record(const TempPackage& package);

// Sets a variable in the launcher's (here: the test's) own environment, which a child's
// environment starts from.
void set_launcher_environment(const std::string& name, const std::string& value);
// Reads one; none when unset.
std::optional<std::string> launcher_environment(const std::string& name);

// Restores the variables a run's environment touches in the launcher's (here: the test's)
// environment, whatever a test set them to.
class ScopedLaunchEnvironment {
 public:
  ScopedLaunchEnvironment();
  ~ScopedLaunchEnvironment();
  ScopedLaunchEnvironment(const ScopedLaunchEnvironment&) = delete;
  ScopedLaunchEnvironment& operator=(const ScopedLaunchEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
