// One owner's questions to the disk: the newest one asked, when it was asked, whether its answer
// is still awaited or late, and where that answer waits. The game folder, a run's end and the
// shader cache each hold one, on a lane of their own (disk_worker.h): a question never waits
// behind another owner's, nor behind one of its own that the disk has stopped answering.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "models/loop/disk_worker.h"

// Threads left hanging on a disk that does not answer, past which a newer question waits
// behind the one in hand instead of taking a fresh lane. A thread stuck in a call to a dead
// share costs little but its stack's address space; a session that keeps meeting such shares
// still keeps room to ask about another folder.
inline constexpr int kMostThreadsStuck = 32;

template <typename Answer>
class DiskQuestion {
 public:
  // `late_after_ns`: an answer awaited this long is late. A newer question then takes a
  // fresh lane rather than wait behind it.
  explicit DiskQuestion(std::int64_t late_after_ns) : late_after_ns_(late_after_ns) {}

  // Asks `look` (an Answer(), run on a lane's thread; it copies all it reads) in place of any
  // earlier question, whose answer is no longer wanted. It waits behind a question in hand.
  template <typename Look>
  void ask(DiskWorker& disk, std::int64_t now_ns, Look look) {
    const std::uint64_t id = ++id_;
    waiting_ = true;
    asked_at_ns_ = now_ns;
    job_ = [id, look = std::move(look), mailbox = mailbox_]() mutable { mailbox->put(id, look()); };
    if (!lane_) take_fresh_lane(disk);
    if (lane_) lane_->ask(job_);
  }

  // Once a frame: the answer to the newest question, once, when it has come. A question that
  // still waits behind one the disk has kept for late_after moves to a fresh lane, once it has
  // itself been the newest for late_after: a name typed a letter at a time into a folder on a
  // dead share leaves one thread hanging per pause, not one per letter.
  std::optional<Answer> take(DiskWorker& disk, std::int64_t now_ns) {
    if (!waiting_) return std::nullopt;
    std::optional<Answer> answer = mailbox_->take(id_);
    if (answer) {
      waiting_ = false;
      job_ = nullptr;
      answered_at_ns_ = now_ns;
      return answer;
    }
    if (lane_ && lane_->queued() && lane_->stuck(now_ns, late_after_ns_) && late(now_ns) && take_fresh_lane(disk)) {
      lane_->ask(job_);
    }
    return std::nullopt;
  }

  bool waiting() const { return waiting_; }
  std::uint64_t id() const { return id_; }
  std::int64_t asked_at_ns() const { return asked_at_ns_; }
  std::int64_t answered_at_ns() const { return answered_at_ns_; }
  // Awaited for longer than late_after (a clock that went back never makes it late).
  bool late(std::int64_t now_ns) const { return waiting_ && now_ns - asked_at_ns_ > late_after_ns_; }
  // Awaited for longer than `limit_ns`.
  bool awaited_longer_than(std::int64_t now_ns, std::int64_t limit_ns) const {
    return waiting_ && now_ns - asked_at_ns_ > limit_ns;
  }
  // When the loop must wake for this question: the moment its answer turns late, and while it
  // waits behind a job in hand, the moment it may leave that job behind (take). The answer
  // itself wakes the loop when it comes. -1: nothing due.
  std::int64_t deadline_ns(std::int64_t now_ns) const {
    const std::int64_t late_at = moment_after(now_ns, late_after_ns_);
    if (!waiting_ || !lane_ || !lane_->queued()) return late_at;
    const std::int64_t running_since = lane_->running_since_ns();
    if (running_since < 0) return late_at;
    const std::int64_t leave_at = std::max(asked_at_ns_, running_since) + late_after_ns_ + 1;
    if (leave_at <= now_ns) return late_at;
    return late_at < 0 ? leave_at : std::min(late_at, leave_at);
  }
  // The moment an answer still awaited has been awaited for `limit_ns`, when that is ahead.
  std::int64_t moment_after(std::int64_t now_ns, std::int64_t limit_ns) const {
    if (!waiting_) return -1;
    const std::int64_t at = asked_at_ns_ + limit_ns + 1;
    return at > now_ns ? at : -1;
  }
  // Lets the lane go (shutdown, or an owner that leaves): its job is never joined.
  void abandon() {
    if (lane_) lane_->abandon();
  }

 private:
  // A new lane in place of the one in hand, unless too many threads already hang; the old
  // one's thread finishes its job, if ever, and puts an answer nobody takes.
  bool take_fresh_lane(DiskWorker& disk) {
    if (lane_ && DiskLane::threads_stuck() >= kMostThreadsStuck) return false;
    if (std::shared_ptr<DiskLane> fresh = disk.open_lane()) {
      if (lane_) lane_->abandon();
      lane_ = std::move(fresh);
      return true;
    }
    return false;
  }

  std::int64_t late_after_ns_;
  std::uint64_t id_ = 0;
  bool waiting_ = false;
  std::int64_t asked_at_ns_ = 0;
  std::int64_t answered_at_ns_ = 0;
  std::function<void()> job_;
  std::shared_ptr<DiskLane> lane_;
  std::shared_ptr<Mailbox<Answer>> mailbox_ = std::make_shared<Mailbox<Answer>>();
};
