// File-system work off the UI thread. A slow disk, a sleeping external drive or a share that
// never answers must not hold a frame: the frame asks, a worker thread does the reading, and
// the answer waits in a mailbox for the next frame (which the answer wakes).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// One thread, started by the first question. Each kind of question keeps only its newest
// waiting request: a field changed a hundred times while a check runs costs one more check,
// not a hundred. At exit the worker is abandoned, never joined: a read stuck on a dead share
// must not keep the launcher from closing.
class DiskWorker {
 public:
  enum Kind : int { kFolderLook = 0, kRunEnd = 1, kShaderCache = 2, kKinds = 3 };

  DiskWorker();
  ~DiskWorker();
  DiskWorker(const DiskWorker&) = delete;
  DiskWorker& operator=(const DiskWorker&) = delete;

  // Queues `job` for the worker in place of a waiting job of the same kind. The job copies
  // what it reads; it runs on the worker thread and must not touch the frame's state. After
  // it returns, the frame loop is woken. Without a thread (it could not start) the job runs
  // here and now.
  void ask(Kind kind, std::function<void()> job);
  // Lets the thread go: no job runs after the one it may be in, and nothing wakes the loop
  // any more. Before SDL shuts down; the destructor does it too.
  void abandon();
  // Whether a job waits or runs.
  bool busy() const;
  // For tests: waits until no job waits or runs; false when `limit` passes first.
  bool wait_until_idle(std::chrono::milliseconds limit) const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// Where a worker's answer waits for the frame: the answer to the newest question only. Shared
// between the frame's owner and the job, so that an abandoned job still has somewhere to put
// its answer.
template <typename Answer>
class Mailbox {
 public:
  // From the job: the answer to question `question`.
  void put(std::uint64_t question, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
    question_ = question;
  }
  // From the frame: the answer to question `wanted`, once; an answer to an older question is
  // thrown away.
  std::optional<Answer> take(std::uint64_t wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!answer_ || question_ != wanted) {
      answer_.reset();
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
