/*
 * Measures whether a settings save survives being killed mid-write: a forked child saves in a
 * loop, the parent kills it after a random wait, reads the file and counts the files beside it. It
 * then clears stale temporaries as a start would, saves again through the store in this process
 * and counts what still lies there. The tally goes to expect_killed_saves_harmless, which prints
 * and checks it.
 */
#include "save_kill.h"

#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Each round waits 0 to 30,000 microseconds, both ends included, before the kill.
constexpr int kLongestWaitUs = 30'000;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files beside `file` that are not `file` itself: temporary files, whoever made them.
int others_beside(const fs::path& file) {
  int count = 0;
  std::error_code ec;
  // An unreadable directory ends the loop and counts zero instead of throwing.
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    count += it->path().filename() != file.filename();
  }
  return count;
}

}  // namespace

SaveKillTally kill_saves(const fs::path& file, const std::string& old_bytes, const std::string& new_bytes,
                         const std::function<void()>& reset_and_save, const std::function<void()>& save_forever,
                         int rounds) {
  // A value atoi cannot read gives zero rounds, and then the check on kills fails.
  if (const char* wanted = std::getenv("GLIMWICK_SAVE_KILLS")) rounds = std::atoi(wanted);
  // A fixed seed gives the same waits in the same order on every run.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> wait_us(0, kLongestWaitUs);
  SaveKillTally tally;
  // The file must hold `old_bytes` before the first kill, the baseline every round compares
  // against.
  reset_and_save();
  for (int round = 0; round < rounds; ++round) {
    const pid_t pid = ::fork();
    // A failed fork ends the rounds early; the tally covers only those run.
    if (pid < 0) break;
    // _exit keeps the child from running the parent's destructors and test teardown if
    // `save_forever` ever returns.
    if (pid == 0) {
      save_forever();
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(wait_us(random)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ++tally.kills;
    const std::string now = bytes_of(file);
    // A file that is empty or half-written counts as torn unless it equals one of the two expected
    // contents.
    tally.torn += now != old_bytes && now != new_bytes;
    tally.left_temporary += others_beside(file) > 0;
    platform::remove_stale_temporaries(file);  // as the next start does
    reset_and_save();
    // Summed over rounds, so one leftover in any round makes the total non-zero.
    tally.temporaries_after_save += others_beside(file);
  }
  return tally;
}

// `left_temporary` is printed but not checked: a kill may leave a temporary, only the next save
// must clear it.
void expect_killed_saves_harmless(const char* store, const SaveKillTally& tally) {
  std::cout << store << " saves killed: " << tally.kills << ", torn files: " << tally.torn
            << ", kills that left a temporary file: " << tally.left_temporary
            << ", temporary files after the next save: " << tally.temporaries_after_save << "\n";
  EXPECT_GT(tally.kills, 0);
  EXPECT_EQ(tally.torn, 0);
  EXPECT_EQ(tally.temporaries_after_save, 0);
}
#endif
