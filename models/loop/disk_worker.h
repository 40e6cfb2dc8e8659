// File-system work off the UI thread. A slow disk, a sleeping external drive or a share that
// never answers must not hold a frame: the frame asks, a worker thread does the reading, and
// the answer waits in a mailbox for the next frame (which the answer wakes).
//
// Each owner of questions (the game folder, a run's end, the shader cache) asks on a lane of
// its own, so a disk that never answers one owner's question holds up no other. A lane whose
// job has hung is let go and a fresh one takes the next question: a hung thread is abandoned,
// never joined.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// One thread, started by the first job. Only the newest waiting job is kept: a field changed a
// hundred times while a check runs costs one more check, not a hundred.
class DiskLane {
 public:
  struct Shared;

  DiskLane();
  ~DiskLane();  // abandons
  DiskLane(const DiskLane&) = delete;
  DiskLane& operator=(const DiskLane&) = delete;

  // Queues `job` in place of a waiting one. The job copies what it reads; it runs on the lane's
  // thread and must not touch the frame's state. After it returns, the frame loop is woken.
  // Without a thread (it could not start) the job runs here and now.
  void ask(std::function<void()> job);
  // Lets the thread go: no job runs after the one it may be in, and nothing wakes the loop.
  void abandon();
  bool busy() const;
  // Whether a job waits for the one in hand.
  bool queued() const;
  // Whether the job in hand has run for `limit` or longer by `now_ns` (the monotonic clock).
  bool stuck(std::int64_t now_ns, std::int64_t limit_ns) const;
  // When the job in hand began (the monotonic clock); -1 while none runs.
  std::int64_t running_since_ns() const;
  // Threads of abandoned lanes whose job has not returned yet: each hangs on a disk that does
  // not answer. The owners open no new lane past a few of them.
  static int threads_stuck();
  bool wait_until_idle(std::chrono::milliseconds limit) const;

 private:
  std::shared_ptr<Shared> shared_;
};

// The lanes of one launcher: opened by the owners of questions, all let go at shutdown.
class DiskWorker {
 public:
  DiskWorker() = default;
  ~DiskWorker();
  DiskWorker(const DiskWorker&) = delete;
  DiskWorker& operator=(const DiskWorker&) = delete;

  // A new lane for one owner's questions. None once the worker is abandoned.
  std::shared_ptr<DiskLane> open_lane();
  // Before SDL shuts down: every lane is let go, and none opens any more.
  void abandon();
  // Whether a job waits or runs on any lane still in use.
  bool busy() const;
  // For tests: waits until no job waits or runs on a lane still in use; false when `limit`
  // passes first.
  bool wait_until_idle(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  bool abandoned_ = false;
  std::vector<std::weak_ptr<DiskLane>> lanes_;
};

// Where a worker's answer waits for the frame: the answer to the newest question only. Shared
// between the frame's owner and the job, so that an abandoned job still has somewhere to put
// its answer.
template <typename Answer>
class Mailbox {
 public:
  // From the job: the answer to question `question`. An answer to an older question than the
  // one held (a job that hung and came back after a newer one answered) is dropped.
  void put(std::uint64_t question, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (answer_ && question < question_) return;
    answer_ = std::move(answer);
    question_ = question;
  }
  // From the frame: the answer to question `wanted`, once; an answer to an older question is
  // thrown away.
  std::optional<Answer> take(std::uint64_t wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!answer_ || question_ != wanted) {
      if (answer_ && question_ < wanted) answer_.reset();
      return std::nullopt;
    }
    std::optional<Answer> taken = std::move(answer_);
    answer_.reset();
    return taken;
  }

 private:
  std::mutex mutex_;
  std::uint64_t question_ = 0;
  std::optional<Answer> answer_;
};
