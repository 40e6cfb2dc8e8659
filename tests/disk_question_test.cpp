// Questions to the disk: the newest answer only, each owner on a lane of its own, and a disk
// that stops answering one question holds up no other, not even a newer one of the same owner.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "models/loop/disk_question.h"
#include "settings/clock.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kLateNs = 50'000'000;

// A disk whose reads wait at a gate until the test opens it; it remembers what it was asked.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::string> asked;

  std::string read(const std::string& what) {
    std::unique_lock<std::mutex> lock(mutex);
    asked.push_back(what);
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    return what;
  }
  void let_through() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool wait_for_asked(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return asked.size() >= n; });
  }
  std::size_t asked_count() {
    std::lock_guard<std::mutex> lock(mutex);
    return asked.size();
  }
};

// Takes the question's answer, asking the frame's way (once a step), until it comes or 5 s pass.
template <typename Answer>
std::optional<Answer> answer_of(DiskQuestion<Answer>& question, DiskWorker& disk) {
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < give_up) {
    if (std::optional<Answer> answer = question.take(disk, monotonic_ns())) return answer;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

TEST(DiskQuestion, OnlyTheNewestQuestionIsAnsweredAndLateOnlyOnceItsTimeHasPassed) {
  DiskWorker disk;
  DiskQuestion<std::string> question{kLateNs};
  EXPECT_FALSE(question.waiting());
  EXPECT_EQ(question.deadline_ns(0), -1);

  Gate gate;
  const std::int64_t asked_at = monotonic_ns();
  question.ask(disk, asked_at, [&] { return gate.read("first"); });
  ASSERT_TRUE(gate.wait_for_asked(1));
  // Asked again while the first still reads: it waits behind it, and only it is answered.
  question.ask(disk, asked_at, [&] { return gate.read("second"); });
  question.ask(disk, asked_at, [&] { return gate.read("third"); });
  EXPECT_TRUE(question.waiting());
  EXPECT_FALSE(question.late(asked_at + kLateNs));
  EXPECT_TRUE(question.late(asked_at + kLateNs + 1));
  EXPECT_FALSE(question.late(asked_at - 1)) << "a clock that went back never makes it late";
  EXPECT_EQ(question.deadline_ns(asked_at), asked_at + kLateNs + 1);

  gate.let_through();
  EXPECT_EQ(answer_of(question, disk), "third");
  EXPECT_FALSE(question.waiting());
  EXPECT_EQ(gate.asked_count(), 2u) << "the second question was never read";
  EXPECT_FALSE(question.take(disk, monotonic_ns())) << "an answer is taken once";
}

TEST(DiskQuestion, AnOwnerWhoseDiskHangsHoldsUpNoOtherOwner) {
  DiskWorker disk;
  Gate hung;
  DiskQuestion<std::string> folder{kLateNs}, run_end{kLateNs}, cache{kLateNs};
  folder.ask(disk, monotonic_ns(), [&] { return hung.read("folder"); });
  ASSERT_TRUE(hung.wait_for_asked(1));

  run_end.ask(disk, monotonic_ns(), [] { return std::string("keys counted"); });
  cache.ask(disk, monotonic_ns(), [] { return std::string("emptied"); });
  EXPECT_EQ(answer_of(run_end, disk), "keys counted");
  EXPECT_EQ(answer_of(cache, disk), "emptied");
  EXPECT_TRUE(folder.waiting());

  hung.let_through();
  EXPECT_EQ(answer_of(folder, disk), "folder");
}

TEST(DiskQuestion, ANewerQuestionLeavesAHungOneBehindOnAFreshLane) {
  DiskWorker disk;
  auto hung = std::make_shared<Gate>();  // outlives the lane left hanging on it
  DiskQuestion<std::string> folder{kLateNs};
  folder.ask(disk, monotonic_ns(), [hung] { return hung->read("asleep"); });
  ASSERT_TRUE(hung->wait_for_asked(1));

  // Asked at once, the newer question waits behind the one in hand (many changes typed in a
  // moment cost one more read, not many) ...
  for (const char* typed : {"h", "he", "healthy"}) {
    folder.ask(disk, monotonic_ns(), [typed] { return std::string(typed); });
    EXPECT_FALSE(folder.take(disk, monotonic_ns()));
  }
  // ... until the one in hand has been kept, and the newest asked, for late_after: then the
  // newest alone takes a fresh lane, and the loop wakes for that moment.
  const std::int64_t now = monotonic_ns();
  EXPECT_GT(folder.deadline_ns(now), now);
  EXPECT_LE(folder.deadline_ns(now), now + kLateNs + 1);
  const int stuck_before = DiskLane::threads_stuck();
  EXPECT_EQ(answer_of(folder, disk), "healthy");
  EXPECT_EQ(DiskLane::threads_stuck(), stuck_before + 1) << "one thread left hanging, not one per letter";

  // The hung read comes back at last: its answer is for no one, and takes nothing away.
  hung->let_through();
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(folder.take(disk, monotonic_ns()));
  EXPECT_FALSE(folder.waiting());
}

TEST(DiskQuestion, FreshLanesStopPastAFewThreadsLeftHanging) {
  DiskWorker disk;
  auto hung = std::make_shared<Gate>();
  DiskQuestion<int> question{0};
  const int before = DiskLane::threads_stuck();
  // Each question hangs, and each newer one finds the last kept: a fresh lane each time, until
  // kMostThreadsStuck threads hang; the rest wait behind the last.
  for (int i = 0; i < kMostThreadsStuck + 4; ++i) {
    question.ask(disk, monotonic_ns(), [hung, i] { return static_cast<int>(hung->read(std::to_string(i)).size()); });
    std::this_thread::sleep_for(5ms);  // the lane's thread takes its read in hand
    question.take(disk, monotonic_ns());
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_GE(hung->asked_count(), 2u) << "a newer question took a fresh lane";
  EXPECT_LE(hung->asked_count(), static_cast<std::size_t>(kMostThreadsStuck - before + 1));
  EXPECT_LE(DiskLane::threads_stuck(), kMostThreadsStuck);
  hung->let_through();
  EXPECT_TRUE(answer_of(question, disk));
  EXPECT_TRUE(disk.wait_until_idle(5s));
}

TEST(DiskQuestion, AnAbandonedWorkerAsksNothingMoreAndWaitsForNoOne) {
  auto hung = std::make_shared<Gate>();
  DiskWorker disk;
  DiskQuestion<std::string> question{kLateNs};
  question.ask(disk, monotonic_ns(), [hung] { return hung->read("never"); });
  ASSERT_TRUE(hung->wait_for_asked(1));
  disk.abandon();  // shutdown: the hung read is left to itself, never joined
  EXPECT_TRUE(disk.wait_until_idle(0ms));
  question.ask(disk, monotonic_ns(), [] { return std::string("after"); });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(question.take(disk, monotonic_ns()));
  hung->let_through();
}

}  // namespace
