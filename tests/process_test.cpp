// The child-process layer: the policy both platforms share (the PATH rule, and which files a
// logged start gets when the system refuses one of them), and children as the system hands
// them back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "fake_interpreter.h"
#include "models/run/runner.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/process_common.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

using platform::NativeHandle;
using platform::NativeString;

NativeString native(const std::string& text) { return fs::path(text).native(); }
NativeString sep() { return NativeString(1, platform::kPathListSeparator); }

// The rule answers with the new PATH only when a change is needed and with nullopt when the
// directory already leads, so the caller can leave PATH as it is. An entry that merely begins with
// the directory's name, or the directory further along, still gets it put in front, and an empty
// leading entry is kept behind it.
TEST(PathRule, PutsTheDirectoryFirstOnce) {
  const NativeString bin = native("pkg-bin");
  struct Case {
    const char* name;
    NativeString current;
    std::optional<NativeString> expected;
  };
  const Case cases[] = {
      {"empty", NativeString(), bin},
      {"other entries", native("a") + sep() + native("b"), bin + sep() + native("a") + sep() + native("b")},
      {"already first", bin + sep() + native("a"), std::nullopt},
      {"already the only entry", bin, std::nullopt},
      {"first entry only starts alike", bin + native("2") + sep() + native("a"),
       bin + sep() + bin + native("2") + sep() + native("a")},
      {"present later", native("a") + sep() + bin, bin + sep() + native("a") + sep() + bin},
      {"empty first entry", sep() + native("a"), bin + sep() + sep() + native("a")},
  };
  // The whole table runs in one test, so each failure message carries the case's name.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::path_with_first_entry(c.current, bin), c.expected) << c.name;
  }
}

// Stand-ins for the system calls: which open fails, and what happened to each handle.
struct FakeSystem {
  // Each open succeeds unless its flag is cleared, which is how a case picks the call that fails.
  bool log_opens = true, null_opens = true;
  // Every handle passed to close, in call order, so a case can tell which handles the policy
  // released itself.
  std::vector<NativeHandle> closed;
  std::string written_to_log;
};
// Global because the call table holds plain function pointers, which cannot capture state. Each
// test resets it before use.
FakeSystem g_system;
// Two distinct handle values, so the assertions can tell which file a call went to.
constexpr NativeHandle kLogHandle = 7, kNullHandle = 8;

NativeHandle fake_open_log(const fs::path&) { return g_system.log_opens ? kLogHandle : platform::kNoHandle; }
NativeHandle fake_open_null() { return g_system.null_opens ? kNullHandle : platform::kNoHandle; }
void fake_write(NativeHandle file, std::string_view bytes) {
  // Only bytes sent to the log handle are kept. The expected text therefore shows both that the
  // header was written and that it went to the log.
  if (file == kLogHandle) g_system.written_to_log += bytes;
}
void fake_close(NativeHandle file) { g_system.closed.push_back(file); }
// The call table handed to open_log_files in each of these tests.
constexpr platform::LogFileCalls kFakeCalls{&fake_open_log, &fake_open_null, &fake_write, &fake_close};

TEST(LogFiles, BothOrNeitherAndTheHeaderOnlyWithBoth) {
  struct Case {
    const char* name;
    bool log_opens, null_opens;
    bool used;
    // When exactly one open succeeds, the policy closes that handle itself. So with the log
    // failing, the null device's handle 8 shows up here, and when both fail there is nothing to
    // close.
    std::vector<NativeHandle> closed;  // by the policy itself, before any start
  };
  const Case cases[] = {
      {"both open", true, true, true, {}},
      {"the log fails", false, true, false, {kNullHandle}},
      {"the null device fails", true, false, false, {kLogHandle}},
      {"both fail", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempPackage pkg;
    // Reset for every case, so neither the flags nor the records of the previous case carry over.
    g_system = FakeSystem{c.log_opens, c.null_opens, {}, {}};
    platform::SpawnRequest request;
    // The nested directories do not exist yet, and the check at the end shows they are created
    // even when an open fails.
    request.log = pkg / "deep" / "logs" / "Glimwick-x.log";
    request.log_header = "header\n\n";
    const platform::LogFiles files = platform::open_log_files(request, kFakeCalls);
    EXPECT_EQ(files.used(), c.used);
    EXPECT_EQ(files.log, c.used ? kLogHandle : platform::kNoHandle);
    EXPECT_EQ(files.null_input, c.used ? kNullHandle : platform::kNoHandle);
    EXPECT_EQ(g_system.written_to_log, c.used ? "header\n\n" : "");
    EXPECT_EQ(g_system.closed, c.closed);
    EXPECT_TRUE(fs::is_directory(pkg / "deep" / "logs"));  // made before the log is opened
  }
}

// A default request names no log, so neither open runs, nothing is written and nothing is closed.
TEST(LogFiles, NoLogAskedForOpensNothing) {
  g_system = FakeSystem{};
  const platform::LogFiles files = platform::open_log_files(platform::SpawnRequest{}, kFakeCalls);
  EXPECT_FALSE(files.used());
  EXPECT_EQ(files.null_input, platform::kNoHandle);
  EXPECT_EQ(g_system.written_to_log, "");
  EXPECT_TRUE(g_system.closed.empty());
}

// Counts end callbacks. It is atomic because the callback may run on the waiter's thread while the
// test reads it.
std::atomic<int> g_ends{0};
void count_end() { ++g_ends; }

bool ends_told(int count) {
  // Polls up to 5000 times, 2 ms apart, which is about ten seconds before giving up.
  for (int i = 0; i < 5000 && g_ends.load() < count; ++i) std::this_thread::sleep_for(2ms);
  // Checked again after the loop, so a count reached during the last sleep still passes.
  return g_ends.load() >= count;
}

// The waiter tells of the child's end, whether the child ends before or after it starts, and
// leaves the exit code for the poll.
TEST(Process, TheWaiterTellsOfTheEndAndLeavesTheExitCodeToThePoll) {
  TempPackage pkg;
  install_fake_interpreter(pkg, "exit 5\n");
  platform::SpawnRequest request;
  request.program = interpreter_path(pkg.root());
  request.argv = {platform::utf8_from_path(request.program)};
  request.working_dir = pkg.root();
  g_ends = 0;

  const platform::SpawnResult quick = platform::spawn_child(request);
  ASSERT_TRUE(quick.child);
  // The child has recorded itself, so it has really started before the sleep that lets it finish.
  ASSERT_TRUE(wait_for_fake_record(pkg));
  std::this_thread::sleep_for(100ms);  // most likely over before the waiter starts
  ASSERT_TRUE(platform::watch_child(*quick.child, &count_end));
  ASSERT_TRUE(ends_told(1));
  // The end callback carries no code. The poll still reads 5 after the waiter has seen the end, so
  // the waiter leaves the exit status in place.
  EXPECT_EQ(platform::poll_child(*quick.child), 5u);

  // The second child blocks until the release file exists, so the waiter is already watching when
  // the child ends.
  configure_fake_interpreter(pkg, "wait " + platform::utf8_from_path(pkg / "release") + "\nexit 6\n");
  const platform::SpawnResult held = platform::spawn_child(request);
  ASSERT_TRUE(held.child);
  ASSERT_TRUE(platform::watch_child(*held.child, &count_end));
  // While the child waits, the poll answers nullopt and no further end has been told.
  EXPECT_FALSE(platform::poll_child(*held.child));
  EXPECT_EQ(g_ends.load(), 1);
  // Creating the release file lets the script go on and exit with 6.
  pkg.write("release", "");
  ASSERT_TRUE(ends_told(2));
  std::optional<std::uint32_t> code;
  // Polls in 2 ms steps, up to about ten seconds, until the exit code can be read.
  for (int i = 0; i < 5000 && !code; ++i) {
    code = platform::poll_child(*held.child);
    if (!code) std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(code, 6u);
}

#ifndef _WIN32
// Children as the system hands them back: a log device that takes nothing, a child reaped by
// someone else, a handle that names no child of ours.
TEST(Process, FullLogDeviceStillStartsTheChild) {
  TempPackage pkg;
  install_fake_interpreter(pkg, "exit 3\n");
  platform::SpawnRequest request;
  request.program = interpreter_path(pkg.root());
  request.argv = {request.program.native(), "--game", "x"};
  request.working_dir = pkg.root();
  request.log = "/dev/full";  // every write fails with "no space left"
  request.log_header = "Glimwick launcher log\nCommand: x\n\n";
  const platform::SpawnResult started = platform::spawn_child(request);
  // The start succeeds even though every write of the header fails.
  ASSERT_TRUE(started.child) << started.error;
  std::optional<std::uint32_t> code;
  for (int i = 0; i < 10000 && !code; ++i) {
    std::this_thread::sleep_for(2ms);
    code = platform::poll_child(*started.child);
  }
  EXPECT_EQ(code, 3u);
  ASSERT_TRUE(fake_record(pkg));
  // The child still gets the null device as standard input.
  EXPECT_TRUE(fake_record(pkg)->stdin_is_null);
}

TEST(Process, ChildReapedElsewhereCountsAsEndedWithUnreadableCode) {
  TempPackage pkg;
  install_fake_interpreter(pkg, "exit 7\n");
  platform::SpawnRequest request;
  request.program = interpreter_path(pkg.root());
  request.argv = {request.program.native()};
  request.working_dir = pkg.root();
  const platform::SpawnResult started = platform::spawn_child(request);
  ASSERT_TRUE(started.child);
  int status = 0;
  // Reaping here takes the exit status first, so poll_child can no longer read 7. It answers 0,
  // which counts as ended.
  ASSERT_EQ(::waitpid(static_cast<pid_t>(started.child->native), &status, 0), started.child->native);
  EXPECT_EQ(platform::poll_child(*started.child), 0u);
}

TEST(Process, HandleThatIsNoProcessCountsAsStillRunning) {
  // Another child of the test process must not be taken for it.
  TempPackage pkg;
  install_fake_interpreter(pkg, "exit 4\n");
  platform::SpawnRequest request;
  request.program = interpreter_path(pkg.root());
  request.argv = {request.program.native()};
  request.working_dir = pkg.root();
  const platform::SpawnResult other = platform::spawn_child(request);
  ASSERT_TRUE(other.child);
  ASSERT_TRUE(wait_for_fake_record(pkg));
  // After this pause the other child has exited but is not reaped, so any wait for "any child"
  // would take it.
  std::this_thread::sleep_for(50ms);
  // To waitpid, 0 and -1 mean any child, so polling these values must answer "still running" and
  // must not take the other child's end.
  for (const std::intptr_t nothing : {std::intptr_t{0}, std::intptr_t{-1}}) {
    EXPECT_FALSE(platform::poll_child(platform::Child{nothing})) << nothing;
  }
  int status = 0;
  // The other child can still be reaped with its own status 4, which shows that the polls above
  // left it alone.
  EXPECT_EQ(::waitpid(static_cast<pid_t>(other.child->native), &status, 0), other.child->native);
  EXPECT_EQ(WEXITSTATUS(status), 4);
}
#endif

}  // namespace
