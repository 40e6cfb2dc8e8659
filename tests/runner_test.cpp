// The game runner without the GUI: quoting, log names and pruning, what a started child gets
// (arguments, working directory, environment, standard handles, log), and the line each
// ending sets. The package's interpreter is the fake_python helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "fake_interpreter.h"
#include "models/package/paths.h"
#include "models/run/runner.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runs.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/state.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What the stand-in interpreter prints, through its text-mode streams, in this order.
const std::string kChildOutput = lines_of({"fake python: out 1", "fake python: err 1", "fake python: out 2"});

// Both helpers convert between UTF-8 and UTF-16, because quote takes and returns UTF-16 text.
std::string narrow(const std::u16string& text) { return platform::utf8_from_utf16(text); }
std::u16string widen(const std::string& text) { return platform::utf16_from_utf8(text); }

// The documented rules by which the C runtime splits a command line's arguments (after the
// program name): whitespace separates outside quotes, 2n backslashes before a quote give n
// and the quote toggles quoting, 2n+1 give n and a literal quote, other backslashes stay.
std::vector<std::u16string> split_like_crt(const std::u16string& line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    // After skipping blanks, reaching the end means the line had trailing whitespace, and no
    // argument follows.
    if (i == line.size()) break;
    std::u16string arg;
    // The quoted state lasts through one argument, across quoted and unquoted stretches alike.
    bool quoted = false;
    // Inside quotes, whitespace belongs to the argument. Outside quotes, it ends the argument.
    while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      // Backslashes are counted first because their meaning depends on whether a quote follows
      // them.
      size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        // Example: three backslashes and then a quote keep one backslash, and the odd count makes
        // the quote literal. Two backslashes and then a quote keep one backslash, and the quote
        // toggles quoting.
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2) {
          arg.push_back(u'"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          // Inside a quoted stretch, a doubled quote gives one literal quote, and the second quote
          // is skipped.
          arg.push_back(u'"');
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        // Backslashes that are not before a quote stay as counted, so a\\b keeps both of its
        // backslashes.
        arg.append(backslashes, u'\\');
        // Outside quotes, whitespace ends the argument without being consumed; the outer loop
        // skips it.
        if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) arg.push_back(line[i++]);
      }
    }
    // The argument is pushed even when empty, so a bare pair of quotes yields an empty argument.
    args.push_back(arg);
  }
  return args;
}

struct QuoteCase {
  const char* argument;
  const char* quoted;
};

// Each row pairs an argument with its exact quoted form. The same table feeds the round-trip test
// below.
const QuoteCase kQuoteCases[] = {
    {"--game", "\"--game\""},
    {"C:\\A B\\", "\"C:\\A B\\\\\""},  // a trailing backslash is doubled
    {"a\"b", "\"a\\\"b\""},            // a quote gets one backslash
    {"a\\\"b", "\"a\\\\\\\"b\""},      // backslash then quote: three backslashes
    {"a\\\\b", "\"a\\\\b\""},          // backslashes before a letter stay
    {"", "\"\""},                      // the empty argument
    {"\\\\", "\"\\\\\\\\\""},          // only backslashes: all doubled
    {"\"", "\"\\\"\""},
    {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},  // two backslashes then quote: five
    {"x y\tz", "\"x y\tz\""},
    {"D:\\Spiele\\K\xC3\xA4vri", "\"D:\\Spiele\\K\xC3\xA4vri\""},
};

TEST(Quote, WrapsEveryArgumentAsTheTableSays) {
  for (const QuoteCase& c : kQuoteCases) {
    // The argument goes through UTF-16 because quote works on UTF-16; it is narrowed again for the
    // comparison.
    EXPECT_EQ(narrow(platform::quote(widen(c.argument))), c.quoted) << "argument: " << c.argument;
  }
}

TEST(Quote, CommandLineSplitsBackIntoTheSameArguments) {
  std::vector<std::u16string> arguments;
  for (const QuoteCase& c : kQuoteCases) arguments.push_back(widen(c.argument));
  // These extra arguments are not in the table: an option-like "--", a path with a leading double
  // backslash and a trailing backslash, two quotes, and three trailing backslashes.
  arguments.push_back(u"--");
  arguments.push_back(u"\\\\server\\share\\");
  arguments.push_back(u"\"\"");
  arguments.push_back(u"tail\\\\\\");
  std::u16string line;
  // Arguments are joined by single spaces, as on a command line.
  for (const std::u16string& a : arguments) line += (line.empty() ? u"" : u" ") + platform::quote(a);
  // Splitting the line back into the same list shows that quoting loses nothing under the
  // runtime's rules. The line itself is printed on failure.
  EXPECT_EQ(split_like_crt(line), arguments) << narrow(line);
}

TEST(LogNaming, StampIsLocalTimeToTheSecond) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from zero, so tm_mon 2 shows as 03 in the stamp. Every
  // field is zero-padded to two digits.
  t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
  EXPECT_EQ(log_file_name(kGameRun, t), "Glimwick-20240305-070809.log");
  EXPECT_EQ(log_file_name(kKeyInstallRun, t), "Glimwick-keys-20240305-070809.log");
  // The exit code is shown as eight uppercase hex digits, so 10 becomes 0x0000000A.
  EXPECT_EQ(exit_code_text(1), "0x00000001");
  EXPECT_EQ(exit_code_text(10), "0x0000000A");
  EXPECT_EQ(exit_code_text(0xC0000005u), "0xC0000005");
}

TEST(LogNaming, StartsWithinOneSecondNeverReuseAName) {
  std::tm t{};
  t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
  TempPackage pkg;
  const fs::path dir = pkg / "logs";
  const struct {
    RunKind kind;
    const char* name;
  } starts[] = {
      {kGameRun, "Glimwick-20240305-070809.log"},
      {kGameRun, "Glimwick-20240305-070809_02.log"},
      {kKeyInstallRun, "Glimwick-keys-20240305-070809.log"},  // the other kind's names are its own
      {kGameRun, "Glimwick-20240305-070809_03.log"},
      {kKeyInstallRun, "Glimwick-keys-20240305-070809_02.log"},
  };
  for (const auto& start : starts) {
    // Each name is written to disk before the next call, so the next start finds it taken. The
    // second game start gets _02, a key install numbers its own names, and the third game start
    // gets _03.
    const fs::path log = new_log_path(dir, start.kind, t);
    EXPECT_EQ(log.parent_path(), dir);
    EXPECT_EQ(log.filename().string(), start.name);
    pkg.write(fs::path("logs") / log.filename(), "a run");
  }
  // Whatever holds the name, it is not written over: a directory here.
  fs::create_directories(dir / "Glimwick-20240305-070809_04.log");
  // The directory holding the _04 name counts as taken, so the counter moves on to _05.
  EXPECT_EQ(new_log_path(dir, kGameRun, t).filename().string(), "Glimwick-20240305-070809_05.log");
}

// Twelve game logs and two key install logs, oldest first within each kind.
std::vector<std::string> fourteen_logs() {
  // Each stamp is one day apart, so sorting the names by text also sorts them by age.
  std::vector<std::string> names;
  for (int day = 1; day <= 12; ++day) {
    char name[64];
    // %02d keeps days at two digits, so day 10 sorts after day 9.
    std::snprintf(name, sizeof name, "Glimwick-202401%02d-120000.log", day);
    names.push_back(name);
  }
  names.push_back("Glimwick-keys-20230101-000000.log");
  names.push_back("Glimwick-keys-20240101-000000.log");
  return names;
}

// Files that look like logs but are not the launcher's: never deleted.
const char* const kForeignFiles[] = {
    "Glimwick-20200101-000000.LOG", "Other-20200101-000000.log",        "Glimwick-20200101-000000.txt",
    "glimwick-20200102-000000.log", "Glimwick-20200101-000000.log.bak", "notes.txt",
};

// The error_code overloads turn a missing or unreadable directory into an empty set instead of an
// exception.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

TEST(Pruning, KeepsRoomForTheNewLogDeletingGameLogsFirst) {
  TempPackage pkg;
  const fs::path dir = pkg / "logs";
  for (const std::string& name : fourteen_logs()) pkg.write(fs::path("logs") / name, "old");
  for (const char* name : kForeignFiles) pkg.write(fs::path("logs") / name, "foreign");
  // A directory with a log's name, and the oldest by name, must neither be counted nor deleted.
  fs::create_directories(dir / "Glimwick-00000000-000000.log");  // a directory is no log

  // Fourteen logs are pruned to nine, leaving room for a new one to make ten. Game logs go first,
  // so the five oldest game logs are deleted and both key install logs stay.
  prune_logs(dir);

  const std::set<std::string> left = names_in(dir);
  const std::vector<std::string> logs = fourteen_logs();
  // The first five entries are the five oldest game logs, days 1 to 5.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(left.count(logs[i]), i < 5 ? 0u : 1u) << logs[i];
  for (const char* name : kForeignFiles) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.count("Glimwick-00000000-000000.log"), 1u);
}

TEST(Pruning, RepeatNamesAgeBetweenTheirSecondAndTheNext) {
  // Oldest first, as pruning must take them.
  const std::vector<std::string> by_age = {
      "Glimwick-20240305-070809.log",         "Glimwick-20240305-070809_02.log",
      "Glimwick-20240305-070809_03.log",      "Glimwick-20240305-070809_10.log",
      "Glimwick-20240305-070809_99.log",      "Glimwick-20240305-070810.log",
      "Glimwick-20240305-070810_02.log",      "Glimwick-keys-20240305-070808.log",
      "Glimwick-keys-20240305-070808_02.log", "Glimwick-keys-20240305-070809.log",
      "Glimwick-keys-20240305-070809_02.log", "Glimwick-keys-20240305-070810.log",
  };
  TempPackage pkg;
  const fs::path dir = pkg / "logs";
  for (const std::string& name : by_age) pkg.write(fs::path("logs") / name, "old");
  // Each prune makes room for one more log; the newer logs added in between keep it going
  // until every one of the old ones has been taken, so the order of all of them shows.
  std::vector<std::string> deleted;
  // The first pass deletes three of the twelve logs, leaving nine. Each newer log then brings the
  // count back to ten, so every later pass deletes one. Ten passes take all twelve.
  for (int newer = 0; deleted.size() < by_age.size(); ++newer) {
    const std::set<std::string> before = names_in(dir);
    prune_logs(dir);
    const std::set<std::string> after = names_in(dir);
    for (const std::string& name : before) {
      if (!after.count(name)) deleted.push_back(name);
    }
    char name[64];
    // Each newer log is a key install log with a late stamp and a suffix starting at _02. These
    // are the newest of all, so none of them goes before an old log.
    std::snprintf(name, sizeof name, "Glimwick-keys-20990101-000000_%02d.log", newer + 2);
    pkg.write(fs::path("logs") / name, "newer");
    // Stops the loop if a pass deletes nothing.
    ASSERT_LT(newer, 20) << "pruning stopped taking logs";
  }
  // The expected order puts every game log before any key install log. Within one second, the
  // plain name comes before its _02, _03 … names, and all of them come before the next second.
  EXPECT_EQ(deleted, by_age);
}

TEST(Pruning, CountsOnlyWhatIsThereAndNeverFails) {
  struct Case {
    int game_logs;
    int expected_left;
  };
  // With ten or eleven logs, nine are left; with nine or fewer, nothing is deleted. With none, the
  // directory is never created and the listing is empty.
  for (const Case c : {Case{0, 0}, Case{9, 9}, Case{10, 9}, Case{11, 9}}) {
    TempPackage pkg;
    for (int i = 0; i < c.game_logs; ++i) {
      // For i below ten the day is a single digit, which gives distinct, well-formed stamps.
      pkg.write("logs/Glimwick-2024010" + std::to_string(i) + "-000000.log", "x");
    }
    prune_logs(pkg / "logs");
    EXPECT_EQ(static_cast<int>(names_in(pkg / "logs").size()), c.expected_left) << c.game_logs << " logs";
  }
  TempPackage pkg;
  // A file where the directory should be, and a path that does not exist: pruning must return
  // quietly and leave the file as it was.
  pkg.write("log-file", "a file where the directory should be");
  prune_logs(pkg / "log-file");
  prune_logs(pkg / "missing");
  EXPECT_EQ(pkg.read("log-file"), "a file where the directory should be");
}

#ifndef _WIN32
TEST(Pruning, FollowsLinksToFilesAndSkipsBrokenOnes) {
  TempPackage pkg;
  for (int i = 0; i < 9; ++i) pkg.write("logs/Glimwick-2024010" + std::to_string(i) + "-000000.log", "x");
  pkg.write("target.txt", "kept");
  // A link counts as the file it points to. Being the oldest by name, it is the tenth log and is
  // deleted, but only the link goes; its target stays. The broken link is not counted at all.
  fs::create_symlink(pkg / "target.txt", pkg / "logs" / "Glimwick-00000000-link.log");
  fs::create_symlink(pkg / "nowhere", pkg / "logs" / "Glimwick-00000000-broken.log");

  prune_logs(pkg / "logs");

  EXPECT_FALSE(pkg.exists("logs/Glimwick-00000000-link.log"));  // the link, the oldest by name
  EXPECT_EQ(pkg.read("target.txt"), "kept");
  EXPECT_TRUE(pkg.exists("logs/Glimwick-00000000-broken.log"));
  EXPECT_TRUE(pkg.exists("logs/Glimwick-20240100-000000.log"));
}
#endif

// A package with the fake interpreter and a launcher state on it, without a window.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state points at the temporary package before the stores are bound to their files inside
    // it.
    state().paths = derive_paths(pkg_.root());
    state().stores.game_settings = Ini(game_settings_file(state().paths));
    state().stores.launcher_settings = Ini(launcher_settings_file(state().paths));
    install_fake_interpreter(pkg_);
    fs::create_directories(pkg_ / "game" / "sce_sys");
    pkg_.write("game/sce_sys/param.sfo", "sfo");
    // The game folder, holding a param.sfo, is handed over as UTF-8 text.
    set_folder(platform::utf8_from_path(pkg_ / "game"));
  }
  void TearDown() override {
    if (state().run.child) {
      // Creating the release file lets a child that is still waiting exit, so no child outlives a
      // test that stopped early.
      release_file();
      wait_for_end();
    }
  }

  LauncherState& state() { return *state_; }
  void set_folder(const std::string& folder) {
    // The buffer is zero-filled and the copy capped at kGameFolderBytes - 1, so it always ends in
    // a NUL. A longer folder is cut short.
    state().folder.game_folder.fill('\0');
    std::memcpy(state().folder.game_folder.data(), folder.data(), std::min(folder.size(), kGameFolderBytes - 1));
  }
  fs::path release_path() const { return pkg_ / "release"; }
  void release_file() const { pkg_.write("release", ""); }
  // A script line that makes the interpreter block until the release file exists.
  std::string wait_config() const { return "wait " + platform::utf8_from_path(release_path()) + "\n"; }

  // Runs the per-frame check until the child is found ended; false after the time limit. The
  // check answers with the exit code exactly once, in the frame that finds the end.
  bool wait_for_end(std::chrono::seconds limit = 30s) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    // Reset so the answer for an earlier run cannot pass for this one.
    ended_with_.reset();
    while (state().run.child) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(2ms);
      const std::optional<std::uint32_t> ended = end_of_run(state());
      // The exit code is answered in exactly the frame that clears the child.
      EXPECT_EQ(ended.has_value(), !state().run.child);
      if (ended) ended_with_ = ended;
    }
    // One more frame after the end must answer nothing, since the code is given only once.
    EXPECT_FALSE(end_of_run(state()));
    return true;
  }

  // Starts a run and waits for it to end; false when no child was started or it never ended.
  bool run(RunKind kind) {
    // play reports which kind of run it started, or kNothing when no child was started.
    const RunStart started = play(state(), kind);
    if (!state().run.child) {
      EXPECT_EQ(started, RunStart::kNothing);
      return false;
    }
    EXPECT_EQ(started, kind == kKeyInstallRun ? RunStart::kKeyInstallRun : RunStart::kGameRun);
    return wait_for_end();
  }

  std::vector<fs::path> logs() const {
    std::vector<fs::path> found;
    std::error_code ec;
    // With the error_code overloads, a missing log directory gives an empty list.
    for (fs::directory_iterator it(state_->paths.log_dir, ec), end; !ec && it != end; it.increment(ec)) {
      found.push_back(it->path());
    }
    return found;
  }

  std::string read_file(const fs::path& file) const {
    // Binary mode, so CR LF bytes are compared exactly as they were written.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string expected_header(const std::vector<std::string>& elements) const {
    std::string line;
    // Each element is quoted as UTF-16 and joined by single spaces. The header ends with a blank
    // line before the child's output.
    for (const std::string& e : elements) line += (line.empty() ? "" : " ") + narrow(platform::quote(widen(e)));
    return "Glimwick launcher log\nCommand: " + line + "\n\n";
  }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<LauncherState> state_ = std::make_unique<LauncherState>();
  std::optional<std::uint32_t> ended_with_;  // what the check answered for the last run
};

TEST_F(RunnerTest, KeyInstallGetsFiveElementsAndALogWithHeaderThenOutput) {
  state().options.log_to_file = false;  // a key install keeps its log regardless
  // A folder with a trailing backslash, whose quoting in the header is checked below.
  set_folder("D:\\G\\");
  ASSERT_TRUE(run(kKeyInstallRun)) << status_of(state().run);

  const auto record = fake_record(pkg_);
  ASSERT_TRUE(record);
  const std::string interpreter = platform::utf8_from_path(interpreter_path(pkg_.root()));
  const std::string script = platform::utf8_from_path(launch_script_path(pkg_.root()));
  // The recorded arguments start at the script. The header below adds the interpreter in front of
  // them, which makes five elements.
  EXPECT_EQ(record->args, (std::vector<std::string>{script, "--game", "D:\\G\\", "--install-dlc"}));
  EXPECT_TRUE(record->stdin_is_null);

  const std::vector<fs::path> files = logs();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(state().run.log_path, files[0]);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(Glimwick-keys-\d{8}-\d{6}\.log)")))
      << files[0];
  const std::string header = expected_header({interpreter, script, "--game", "D:\\G\\", "--install-dlc"});
  // The trailing backslash is doubled before the closing quote, so the folder stays one argument
  // and "--install-dlc" is not swallowed.
  EXPECT_NE(header.find(" \"D:\\G\\\\\" \"--install-dlc\"\n"), std::string::npos) << header;
  // Output and error share the log, in the order the child wrote them, after the header.
  EXPECT_EQ(read_file(files[0]), header + kChildOutput);
}

TEST_F(RunnerTest, ChildRunsInThePackageRootWithThePreparedEnvironment) {
  const std::string bin = platform::utf8_from_path(pkg_ / "bin");
#ifdef _WIN32
  const char separator = ';';
#else
  const char separator = ':';
#endif
  const std::string user_path = std::string("first") + separator + "second";
  // The launcher's own PATH has two entries.
  set_launcher_environment("PATH", user_path);
  // The launcher has 0, and the child must still see 1.
  set_launcher_environment("PYTHONUNBUFFERED", "0");

  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  auto record = fake_record(pkg_);
  ASSERT_TRUE(record);
  EXPECT_EQ(fs::path(record->cwd), pkg_.root());
  // The package's bin directory is put once in front of the user's entries.
  EXPECT_EQ(record->env["PATH"], bin + separator + user_path);
  EXPECT_EQ(record->env["KAVRI_FSR4_DIR"], platform::utf8_from_path(pkg_ / "fsr4_shaders"));
  EXPECT_EQ(record->env["PYTHONUNBUFFERED"], "1");

  // A long session starts many runs; PATH must not grow with each of them.
  for (int i = 0; i < 3; ++i) {
    // The record is cleared, so the check after the loop reads the last run and not an earlier
    // one.
    clear_fake_record(pkg_);
    ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  }
  record = fake_record(pkg_);
  ASSERT_TRUE(record);
  // After four runs, bin is still there only once.
  EXPECT_EQ(record->env["PATH"], bin + separator + user_path);
  // The child's environment is its own: the launcher's stays as it was.
  EXPECT_EQ(launcher_environment("PATH"), user_path);
  EXPECT_EQ(launcher_environment("PYTHONUNBUFFERED"), "0");
}

TEST_F(RunnerTest, PathIsTheSearchDirectoryAloneWhenUnsetOrEmpty) {
  const std::string bin = platform::utf8_from_path(pkg_ / "bin");
  // An empty PATH and an unset one both give the child a PATH of bin alone, with no stray
  // separator.
  for (const char* before : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
#ifdef _WIN32
    // On Windows, setting an empty value removes the variable, so both cases end up unset there.
    _putenv_s("PATH", before ? before : "");
#else
    if (before)
      ::setenv("PATH", before, 1);
    else
      ::unsetenv("PATH");
#endif
    clear_fake_record(pkg_);
    ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
    const auto record = fake_record(pkg_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->env.at("PATH"), bin) << (before ? "empty" : "unset");
  }
}

// One run's ending and the status line, notice and log view it must produce.
struct EndCase {
  RunKind kind;
  std::uint32_t exit_code;
  bool log_to_file;
  const char* status;
  const char* notice;
  bool shows_log;  // the red line comes with the run's log and its last lines
};

// A game that exits with 0 sets nothing, and a game failure points at the log only when logging is
// on. A key install that exits with 10 gives the notice, and a key install failure always points
// at its log, since that log is kept either way.
const EndCase kEndCases[] = {
    {kGameRun, 0, true, "", "", false},
    {kGameRun, 1, true, "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file.", "",
     true},
    {kGameRun, 1, false,
     "The game closed unexpectedly (exit code 0x00000001). Turn on \"Write log file\" in Options to capture "
     "details next time.",
     "", false},
    {kGameRun, 10, true, "The game closed unexpectedly (exit code 0x0000000A). Details were saved to the log file.", "",
     true},
    {kGameRun, 10, false,
     "The game closed unexpectedly (exit code 0x0000000A). Turn on \"Write log file\" in Options to capture "
     "details next time.",
     "", false},
    {kKeyInstallRun, 0, false, "", "", false},
    {kKeyInstallRun, 10, false, "", "Volume keys installed. They take effect the next time the game starts.", false},
    {kKeyInstallRun, 1, true, "Installing the volume keys failed (exit code 0x00000001). Details are in the log file.",
     "", true},
    {kKeyInstallRun, 1, false, "Installing the volume keys failed (exit code 0x00000001). Details are in the log file.",
     "", true},
};

TEST_F(RunnerTest, EachEndingSetsItsLine) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", exit " + std::to_string(c.exit_code) +
                 (c.log_to_file ? ", log on" : ", log off"));
    configure_fake_interpreter(pkg_, "exit " + std::to_string(c.exit_code) + "\n");
    state().options.log_to_file = c.log_to_file;
    // The outcome and log view are preset to an old failure, so each case shows that a new ending
    // replaces what an earlier one left.
    state().run.outcome = failed_run();
    state().run.failed_log = FailedRunLog{pkg_ / "an-old.log", {"an old line"}};
    ASSERT_TRUE(run(c.kind)) << status_of(state().run);
    EXPECT_EQ(ended_with_, c.exit_code);
    EXPECT_EQ(status_of(state().run), c.status);
    EXPECT_EQ(notice_of(state().run), c.notice);
    EXPECT_EQ(state().run.mode, c.kind);
    // ASSERT, because the check below dereferences the optional.
    ASSERT_EQ(state().run.failed_log.has_value(), c.shows_log);
    if (c.shows_log) {
      EXPECT_EQ(state().run.failed_log->file, state().run.log_path);
      // What the child printed, without the launcher's header before it.
      EXPECT_EQ(state().run.failed_log->last_lines,
                (std::vector<std::string>{"fake python: out 1", "fake python: err 1", "fake python: out 2"}));
    }
  }
}

TEST_F(RunnerTest, FailedRunShowsTheEndOfWhateverItsChildWrote) {
  std::string many;
  // A hundred thousand lines, of which only the last three may be shown.
  for (int i = 0; i < 100000; ++i) many += "step " + std::to_string(i) + "\n";
  std::string binary;
  // The multiplier is odd, so every block of 256 bytes takes each byte value once, including NUL,
  // control bytes and bytes that are not UTF-8.
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>(i * 7919 % 256));
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string output;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", "", {}},
      {"a traceback with CR LF",
       "Traceback:\r\n  File \"x.py\"\r\nValueError: bad\r\n",
       {"Traceback:", "File \"x.py\"", "ValueError: bad"}},
      {"a huge log", many, {"step 99997", "step 99998", "step 99999"}},
      {"text that is not UTF-8", "caf\xE9 \xFF\n", {"caf" + replacement + " " + replacement}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pkg_.write("output.bin", c.output);
    // The script exits with 1 and prints the bytes of output.bin, which each case rewrites.
    configure_fake_interpreter(pkg_, "exit 1\nprint " + platform::utf8_from_path(pkg_ / "output.bin") + "\n");
    ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
    ASSERT_TRUE(state().run.failed_log);
    EXPECT_EQ(state().run.failed_log->last_lines, c.lines);
  }

  // Whatever bytes a binary log ends with, the lines are few and can be drawn.
  pkg_.write("output.bin", binary);
  // This run reuses the last case's script, so only the contents of output.bin change.
  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  ASSERT_TRUE(state().run.failed_log);
  EXPECT_LE(state().run.failed_log->last_lines.size(), kLogTailLines);
  for (const std::string& line : state().run.failed_log->last_lines) {
    // Text that comes back unchanged from a round trip through UTF-16 is valid UTF-8.
    EXPECT_EQ(platform::utf8_from_utf16(platform::utf16_from_utf8(line)), line) << "not UTF-8";
    // The length is given as 5 because the string holds a NUL, where a C string would stop.
    EXPECT_EQ(line.find_first_of(std::string("\0\t\r\n\x1B", 5)), std::string::npos);
  }
}

TEST_F(RunnerTest, WithoutLogTheChildSharesTheLaunchersStreamsAndNothingIsPruned) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the child gets a console window of its own";
#else
  for (const std::string& name : fourteen_logs())
    pkg_.write(fs::relative(state().paths.log_dir, pkg_.root()) / name, "old");
  state().options.log_to_file = false;

  // Point the test's own output at a file for the start, so the child's output lands there.
  const fs::path captured = pkg_ / "captured.txt";
  // Flushed first, so test output that was still buffered does not land in the captured file.
  std::fflush(stdout);
  std::fflush(stderr);
  // Duplicates of the test's own descriptors, kept to restore them after the start.
  const int saved_out = ::dup(STDOUT_FILENO), saved_err = ::dup(STDERR_FILENO);
  const int capture = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(capture, STDOUT_FILENO);
  ::dup2(capture, STDERR_FILENO);
  // The child takes descriptors 1 and 2 as it starts, so the redirection only needs to last
  // through the start.
  play(state(), kGameRun);
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_out);
  ::close(saved_err);
  ::close(capture);

  ASSERT_TRUE(state().run.child) << status_of(state().run);
  ASSERT_TRUE(wait_for_end());
  EXPECT_TRUE(state().run.log_path.empty());
  EXPECT_EQ(logs().size(), 14u);
  // Both of the child's streams reached the file, in the order they were written.
  EXPECT_EQ(read_file(captured), kChildOutput);
#endif
}

TEST_F(RunnerTest, LoggedStartPrunesToTenIncludingTheNewLog) {
  const fs::path log_rel = fs::relative(state().paths.log_dir, pkg_.root());
  for (const std::string& name : fourteen_logs()) pkg_.write(log_rel / name, "old");
  for (const char* name : kForeignFiles) pkg_.write(log_rel / name, "foreign");

  // Fourteen old logs plus the new one: the five oldest game logs go, so nine old logs and the new
  // one make ten.
  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);

  const std::set<std::string> left = names_in(state().paths.log_dir);
  const std::vector<std::string> old = fourteen_logs();
  for (int i = 0; i < 14; ++i) EXPECT_EQ(left.count(old[i]), i < 5 ? 0u : 1u) << old[i];
  for (const char* name : kForeignFiles) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.count(state().run.log_path.filename().string()), 1u);
  // Ten logs, plus every foreign file untouched.
  EXPECT_EQ(left.size(), 10u + std::size(kForeignFiles));
}

TEST_F(RunnerTest, MissingLauncherFilesAreReportedAfterPruningHasRun) {
  // make_preferred gives the separators of the platform, so the message matches on each system.
  const fs::path interpreter = fs::path(platform::kInterpreterRelative).make_preferred();
  const std::string message = "Launcher files are missing (" + platform::utf8_from_path(interpreter) + ", " +
                              platform::utf8_from_path(fs::path("scripts") / "kavri_launch.py") +
                              "). Re-extract the full package.";
  const fs::path log_rel = fs::relative(state().paths.log_dir, pkg_.root());
  for (const char* missing : {"script", "interpreter"}) {
    SCOPED_TRACE(missing);
    // Each case uses a fresh package, with the state's paths pointed at it.
    TempPackage pkg;
    state().paths = derive_paths(pkg.root());
    install_fake_interpreter(pkg);
    fs::remove(std::string(missing) == "script" ? launch_script_path(pkg.root()) : interpreter_path(pkg.root()));
    for (const std::string& name : fourteen_logs()) pkg.write(log_rel / name, "old");

    // Pruning runs before the launcher files are checked, so it happens even though nothing
    // starts.
    EXPECT_EQ(play(state(), kGameRun), RunStart::kNothing);

    EXPECT_EQ(status_of(state().run), message);
    EXPECT_FALSE(state().run.child);
    EXPECT_TRUE(state().run.log_path.empty());
    // Fourteen logs are pruned to nine, and no new log is made for a start that never happens.
    EXPECT_EQ(names_in(state().paths.log_dir).size(), 9u);  // pruned, and no new log
    EXPECT_FALSE(fake_record(pkg));
  }
#ifndef _WIN32
  EXPECT_EQ(message,
            "Launcher files are missing (python/bin/python3, scripts/kavri_launch.py). Re-extract the full package.");
#endif
}

TEST_F(RunnerTest, GameFoldersReachTheScriptAsOneArgumentByteForByte) {
  // Quotes, trailing and doubled backslashes, option-like names, blanks at both ends, a tab and
  // shell metacharacters must all arrive exactly as given.
  std::vector<std::string> folders = {
      "C:\\Games\\Kavri Game",  "C:\\Games\\\"quoted\" name",
      "C:\\Games\\Kavri\\",     "C:\\Games\\Kavri\\\\",
      "/srv/games/kavri/",      "D:\\Spiele\\K\xC3\xA4vri \xE6\x97\xA5\xE6\x9C\xAC",
      "--install-dlc",          "--game",
      " leading and trailing ", "tab\there",
      "a\\\"b\\\\\"c",          "%PATH% $HOME `id` ;&|<>",
  };
  // Two folders of 4095 bytes each, one of them starting with a slash.
  folders.push_back(std::string(4095, 'x'));
  folders.push_back("/" + std::string(4094, 'y'));
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder.substr(0, 60));
    set_folder(folder);
    clear_fake_record(pkg_);
    ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
    const auto record = fake_record(pkg_);
    ASSERT_TRUE(record);
    // Script, "--game" and the folder: the folder must never be split or merged.
    ASSERT_EQ(record->args.size(), 3u);
    EXPECT_EQ(record->args[1], "--game");
    EXPECT_EQ(record->args[2], folder);
  }
}

TEST_F(RunnerTest, FolderThatIsNotUtf8NeverCrashesTheStart) {
  const std::string folder = "bad \xFF\xFE name \xC3";
  set_folder(folder);
  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  const auto record = fake_record(pkg_);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->args.size(), 3u);
#ifdef _WIN32
  // On Windows each invalid sequence becomes a replacement character: the two leading bytes give
  // two, and the lone trailing byte gives one.
  EXPECT_EQ(record->args[2], "bad \xEF\xBF\xBD\xEF\xBF\xBD name \xEF\xBF\xBD");
#else
  EXPECT_EQ(record->args[2], folder);  // POSIX file names are bytes: handed over as they are
#endif
  // The header is text: the bytes that are not UTF-8 show as replacement characters.
  EXPECT_NE(read_file(state().run.log_path).find("\"bad \xEF\xBF\xBD\xEF\xBF\xBD name \xEF\xBF\xBD\""),
            std::string::npos);
}

TEST_F(RunnerTest, HeaderNamesANonAsciiFolderInUtf8) {
  const std::string folder = platform::utf8_from_path(pkg_ / "Spi\xC3\xA9le \xE6\x97\xA5\xE6\x9C\xAC");
  set_folder(folder);
  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  const std::string log = read_file(state().run.log_path);
  // The header is the log up to and including its first blank line.
  EXPECT_EQ(log.substr(0, log.find("\n\n") + 2),
            expected_header({platform::utf8_from_path(interpreter_path(pkg_.root())),
                             platform::utf8_from_path(launch_script_path(pkg_.root())), "--game", folder}));
  EXPECT_NE(log.find("\"" + folder + "\"\n\n"), std::string::npos);
}

TEST_F(RunnerTest, StartsWithinOneSecondKeepEveryEarlierLog) {
  // Logs of earlier runs under every name the next few seconds give: whichever second the
  // starts below fall in, a plain name is taken already.
  const fs::path log_rel = fs::relative(state().paths.log_dir, pkg_.root());
  // Plain names are taken for this second and the next three, so whichever second the two starts
  // fall in, their names are already in use.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> earlier;
  for (std::time_t second = now; second < now + 4; ++second) {
    const std::tm local = *std::localtime(&second);
    earlier.push_back(log_file_name(kGameRun, local));
    pkg_.write(log_rel / earlier.back(), "an earlier run");
  }
  // Two runs, both of which must pick unused names.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(run(kGameRun)) << status_of(state().run);

  for (const std::string& name : earlier) EXPECT_EQ(pkg_.read(log_rel / name), "an earlier run") << name;
  const std::set<std::string> names = names_in(state().paths.log_dir);
  // Exactly two new logs, and none of the earlier ones replaced.
  EXPECT_EQ(names.size(), earlier.size() + 2);
  for (const std::string& name : names) {
    if (std::find(earlier.begin(), earlier.end(), name) != earlier.end()) continue;
    // The suffix is _02 or _03, depending on whether both starts fall in the same second.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Glimwick-\d{8}-\d{6}_0[23]\.log)"))) << name;
    // rfind at position 0 checks that the file starts with the header.
    EXPECT_EQ(read_file(state().paths.log_dir / name).rfind("Glimwick launcher log\n", 0), 0u) << name;
  }
}

TEST_F(RunnerTest, LogThatCannotBeMadeNeverBlocksTheRun) {
  // Where the user directory should be lies a file, so the log directory cannot exist.
  fs::create_directories(state().paths.title_dir);
  // A regular file at the log directory's parent keeps the directory from being created.
  pkg_.write(fs::relative(state().paths.log_dir.parent_path(), pkg_.root()), "in the way");

  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  EXPECT_TRUE(fake_record(pkg_));
  // No failure line: a log that cannot be made does not count against the start.
  EXPECT_EQ(status_of(state().run), "");
  // The run remembers the log it planned, though the child got none.
  EXPECT_EQ(state().run.log_path.parent_path(), state().paths.log_dir);
  EXPECT_FALSE(fs::exists(state().run.log_path));
}

TEST_F(RunnerTest, FailureLineNeverPointsAtALogThatCouldNotBeWritten) {
  const std::string no_log = " The log file could not be written, so no details were saved.";
  const struct {
    RunKind kind;
    std::string when_unwritable, when_written;
  } cases[] = {
      {kGameRun, "The game closed unexpectedly (exit code 0x00000001)." + no_log,
       "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file."},
      {kKeyInstallRun, "Installing the volume keys failed (exit code 0x00000001)." + no_log,
       "Installing the volume keys failed (exit code 0x00000001). Details are in the log file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind == kGameRun ? "game run" : "key install run");
    // A package of its own per case: nothing of the previous case's logs is in the way.
    TempPackage pkg;
    // A fresh package per case, with the state's paths pointed at it.
    state().paths = derive_paths(pkg.root());
    install_fake_interpreter(pkg, "exit 1\n");
    // Where the user directory should be lies a file, so the log cannot be opened.
    const fs::path blocker = fs::relative(state().paths.log_dir.parent_path(), pkg.root());
    // The title directory exists, so the blocking file can sit exactly where the log directory's
    // parent should be.
    fs::create_directories(state().paths.title_dir);
    pkg.write(blocker, "in the way");
    ASSERT_TRUE(run(c.kind)) << status_of(state().run);
    // The line says that no details were saved, instead of pointing at a log that does not exist.
    EXPECT_EQ(status_of(state().run), c.when_unwritable);
    EXPECT_FALSE(fs::exists(state().run.log_path));
    EXPECT_FALSE(state().run.failed_log) << "no log to show";

    // The next run that can write its log says so again.
    fs::remove(pkg / blocker);
    // Once the blocker is removed, the next failed run writes its log and points at it again.
    ASSERT_TRUE(run(c.kind)) << status_of(state().run);
    EXPECT_EQ(status_of(state().run), c.when_written);
    EXPECT_TRUE(fs::is_regular_file(state().run.log_path));
    ASSERT_TRUE(state().run.failed_log);
    EXPECT_EQ(state().run.failed_log->file, state().run.log_path);
  }
}

#ifndef _WIN32
TEST_F(RunnerTest, UnreadableLogDirectoryNeverBlocksTheRun) {
  // The superuser is not held back by permission bits, so the test could not make the directory
  // unreadable.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path log_rel = fs::relative(state().paths.log_dir, pkg_.root());
  for (const std::string& name : fourteen_logs()) pkg_.write(log_rel / name, "old");
  // With no permissions, listing fails, so pruning deletes nothing and the log cannot be opened.
  fs::permissions(state().paths.log_dir, fs::perms::none);
  play(state(), kGameRun);
  // Permissions are restored right after the start, before any assertion, so cleanup works even if
  // an assertion fails.
  fs::permissions(state().paths.log_dir, fs::perms::owner_all);
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(status_of(state().run), "");
  EXPECT_EQ(names_in(state().paths.log_dir).size(), 14u);  // nothing could be listed, nothing deleted
}
#endif

TEST_F(RunnerTest, EndReloadsGameSettingsAndRecountsKeysButNotTheLaunchersOwnSettings) {
  // The script waits for the release file and then exits with 10.
  configure_fake_interpreter(pkg_, wait_config() + "exit 10\n");
  pkg_.write("out/launcher.ini", "log_to_file=1\n");
  // The launcher's settings are loaded with log_to_file=1 before the run starts.
  state().stores.launcher_settings.load();
  play(state(), kKeyInstallRun);
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  // The script has started before any of the files below change.
  ASSERT_TRUE(wait_for_fake_record(pkg_));

  // What the game and the script change while the run goes on.
  pkg_.write(fs::relative(game_settings_file(state().paths), pkg_.root()), "display_mode=1\n");
  pkg_.write("out/launcher.ini", "log_to_file=0\n");
  // Three key folders, each with a param.sfo, appear during the run.
  for (const char* key : {"dlc/QPRD40917/A", "dlc/QPRD40917/B", "out/QPRD40917/player-content/dlc/C"}) {
    pkg_.write(fs::path(key) / "sce_sys" / "param.sfo", "sfo");
  }
  // Five frames while the child waits each answer nothing.
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(end_of_run(state()));
  EXPECT_TRUE(state().run.child);  // still waiting: nothing is reloaded yet
  EXPECT_EQ(state().run.keys_found, 0);

  release_file();
  ASSERT_TRUE(wait_for_end());
  // The game's settings are read again at the end, while the launcher keeps its in-memory value of
  // 1 and ignores the file's 0.
  EXPECT_EQ(state().stores.game_settings.str("display_mode", "?"), "1");
  EXPECT_EQ(state().stores.launcher_settings.str("log_to_file", "?"), "1");
  EXPECT_EQ(state().run.keys_found, 3);
  EXPECT_EQ(notice_of(state().run), "Volume keys installed. They take effect the next time the game starts.");
  EXPECT_EQ(state().run.mode, kKeyInstallRun);
  EXPECT_FALSE(state().run.log_path.empty());
}

// The game reads its settings files as it starts: whatever the stores held back to keep the
// frame pace is on disk before the child is started.
TEST_F(RunnerTest, AStartWritesWhatTheStoresHeldBackFirst) {
  // The controls store is given a file, so its held-back changes have somewhere to go.
  state().stores.controls.store.path = mouse_settings_file(state().paths);
  state().stores.game_settings.set("fps_limit", "30");
  state().stores.game_settings.set("show_fps", "1");  // the same frame: held back
  state().stores.launcher_settings.set("log_to_file", "1");
  state().stores.launcher_settings.set("other", "2");
  state().stores.controls.Set("key_l2", "T", true);
  state().stores.controls.Set("key_cross", "E", true);
  // The second set in the same frame left the write waiting.
  ASSERT_TRUE(state().stores.game_settings.disk.waiting());
  play(state(), kGameRun);
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  // All three stores were written before the child started, although their writes had been held
  // back.
  EXPECT_EQ(read_file(game_settings_file(state().paths)), nl("fps_limit=30\nshow_fps=1\n"));
  EXPECT_EQ(read_file(launcher_settings_file(state().paths)), nl("log_to_file=1\nother=2\n"));
  EXPECT_EQ(read_file(mouse_settings_file(state().paths)), nl("key_l2=T\nkey_cross=E\n"));
}

// Changes the game settings file could not take before a run stay through the reload at its
// end: on top of what the game left when the file reads again, still kept when it does not.
TEST_F(RunnerTest, TheReloadAfterARunKeepsChangesTheFileCouldNotTake) {
  const fs::path file = game_settings_file(state().paths);
  const fs::path relative = fs::relative(file, pkg_.root());
  for (const bool readable_after : {true, false}) {
    SCOPED_TRACE(readable_after ? "the game left a file that reads" : "the file still cannot be read");
    pkg_.write(relative, "from before\n");
    // The file is grown past kMaxSettingsFileBytes, so loading it fails and changes stay held in
    // memory.
    fs::resize_file(file, platform::kMaxSettingsFileBytes + 1);
    state().stores.game_settings = Ini(file);
    state().stores.game_settings.load();
    state().stores.game_settings.set("show_fps", "1");
    ASSERT_TRUE(state().stores.game_settings.held());
    configure_fake_interpreter(pkg_, wait_config());
    std::error_code ec;
    // The release file from the previous iteration is removed, so this child really waits.
    fs::remove(release_path(), ec);
    play(state(), kGameRun);
    ASSERT_TRUE(state().run.child) << status_of(state().run);
    EXPECT_TRUE(state().stores.game_settings.held()) << "the start wrote over a file it could not read";

    if (readable_after) {
      pkg_.write(relative, "fps_limit=60\n");
      fs::last_write_time(file, fs::file_time_type::clock::now() - 10s);
    }
    release_file();
    ASSERT_TRUE(wait_for_end());
    // The change the file could not take survives the reload in both cases.
    EXPECT_EQ(state().stores.game_settings.str("show_fps", "?"), "1");
    if (readable_after) {
      EXPECT_EQ(state().stores.game_settings.str("fps_limit", "?"), "60");
      // Flushing now writes the reloaded value together with the held change.
      state().stores.game_settings.flush();
      EXPECT_FALSE(state().stores.game_settings.held());
      EXPECT_EQ(read_file(file), nl("fps_limit=60\nshow_fps=1\n"));
    } else {
      EXPECT_TRUE(state().stores.game_settings.held());
      // The file keeps its oversized length, so it was never written over.
      EXPECT_EQ(fs::file_size(file), platform::kMaxSettingsFileBytes + 1) << "written over";
    }
  }
}

#ifndef _WIN32
TEST_F(RunnerTest, ChildKilledBySignalIsAFailureWith128PlusTheSignal) {
  configure_fake_interpreter(pkg_, "signal " + std::to_string(SIGKILL) + "\n");
  ASSERT_TRUE(run(kGameRun)) << status_of(state().run);
  EXPECT_EQ(status_of(state().run), "The game closed unexpectedly (exit code " + exit_code_text(128 + SIGKILL) +
                                        "). Details were saved to the log file.");
  // With SIGKILL, 128 + 9 gives 137, which is 0x89.
  EXPECT_EQ(exit_code_text(128 + SIGKILL), "0x00000089");
}

TEST_F(RunnerTest, FailedStartNamesTheSystemErrorAndKeepsTheHeader) {
  // Without the execute bit, the start fails with EACCES.
  fs::permissions(interpreter_path(pkg_.root()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(play(state(), kGameRun), RunStart::kNothing);
  EXPECT_FALSE(state().run.child);
  EXPECT_EQ(status_of(state().run), "Couldn't start the game launcher (system error " + std::to_string(EACCES) + ": " +
                                        std::strerror(EACCES) + ").");
  // The run keeps no log path, although the log file exists with its header.
  EXPECT_TRUE(state().run.log_path.empty());
  const std::vector<fs::path> files = logs();
  ASSERT_EQ(files.size(), 1u);
  // The header was written before the start failed.
  EXPECT_EQ(read_file(files[0]).rfind("Glimwick launcher log\nCommand: \"", 0), 0u);
}

#endif

}  // namespace

namespace {

// The line of a failed run names its log, and its button opens it, only while the log is there
// as a file when the run ends.
TEST(RunEndLine, NamesTheLogOnlyWhileItIsThereAsAFile) {
  TempPackage pkg;
  const fs::path log = pkg / "logs" / "Glimwick-20260101-000000.log";
  const struct {
    const char* name;
    RunKind kind;
    // Builds whatever lies at the log path for the case.
    std::function<void()> make;
    bool shown;
    const char* suffix;
  } cases[] = {
      {"a log file", kGameRun, [&] { pkg.write(log, "header\nlast words\n"); }, true,
       " Details were saved to the log file."},
      {"deleted", kGameRun, [] {}, false, " The log file is no longer there, so no details can be shown."},
      {"a folder in its place", kGameRun, [&] { fs::create_directories(log); }, false,
       " The log file is no longer there, so no details can be shown."},
#ifndef _WIN32
      {"a pipe in its place", kGameRun,
       [&] {
         fs::create_directories(log.parent_path());
         ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
       },
       false, " The log file is no longer there, so no details can be shown."},
#endif
      {"a key install's log file", kKeyInstallRun, [&] { pkg.write(log, "header\nlast words\n"); }, true,
       " Details are in the log file."},
      {"a key install's deleted log", kKeyInstallRun, [] {}, false,
       " The log file is no longer there, so no details can be shown."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Removes the previous case's file, folder or pipe. The error_code overload covers a path that
    // does not exist.
    fs::remove_all(log, ec);
    c.make();
    RunState run;
    run.mode = c.kind;
    run.log_path = log;
    run.log_opened = true;
    // Seven bytes is the length of "header\n", so reading the tail skips the header and leaves
    // only "last words".
    run.log_header_bytes = 7;
    // The end is worked out in three steps, question, look and finish, for a run that exited with
    // 1.
    finish_run_end(run, 1, look_after_run(run_end_question(run, pkg.root())));
    ASSERT_GE(status_of(run).size(), std::strlen(c.suffix));
    // Only the end of the line is compared, since its start depends on the kind of run.
    EXPECT_EQ(status_of(run).substr(status_of(run).size() - std::strlen(c.suffix)), c.suffix);
    ASSERT_EQ(run.failed_log.has_value(), c.shown);
    if (c.shown) EXPECT_EQ(run.failed_log->last_lines, std::vector<std::string>{"last words"});
    // The package holds no key folders, so the recount finds none.
    EXPECT_EQ(run.keys_found, 0);
  }
}

}  // namespace
