#include "launcher/loop/disk_worker.h"

#include <array>
#include <condition_variable>
#include <system_error>
#include <thread>

#include "launcher/loop/wake.h"

struct DiskWorker::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::array<std::function<void()>, kKinds> waiting;  // the newest job of each kind
  bool running_job = false;
  bool started = false;
  bool abandoned = false;  // the owner is gone: no more jobs, no more wakes
};

namespace {

bool any_waiting(const DiskWorker::Shared& shared) {
  for (const auto& job : shared.waiting) {
    if (job) return true;
  }
  return false;
}

std::function<void()> next_job(DiskWorker::Shared& shared) {
  for (auto& job : shared.waiting) {
    if (job) return std::exchange(job, nullptr);
  }
  return nullptr;
}

// The worker thread: holds its own reference to what it shares with the owner, so that an
// owner that left (abandoning a job stuck on the disk) leaves nothing dangling.
void work(std::shared_ptr<DiskWorker::Shared> shared) {
  std::unique_lock<std::mutex> lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->abandoned || any_waiting(*shared); });
    if (shared->abandoned) return;
    std::function<void()> job = next_job(*shared);
    shared->running_job = true;
    lock.unlock();
    job();
    lock.lock();
    shared->running_job = false;
    // Under the lock: the owner marks the worker abandoned under it too, before SDL goes down.
    if (!shared->abandoned) wake_loop();
    shared->changed.notify_all();
  }
}

}  // namespace

DiskWorker::DiskWorker() : shared_(std::make_shared<Shared>()) {}

DiskWorker::~DiskWorker() { abandon(); }

void DiskWorker::abandon() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->abandoned = true;
  for (auto& job : shared_->waiting) job = nullptr;
  shared_->changed.notify_all();
}

void DiskWorker::ask(Kind kind, std::function<void()> job) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (shared_->abandoned) return;
  if (!shared_->started) {
    try {
      std::thread(work, shared_).detach();
      shared_->started = true;
    } catch (const std::system_error&) {
      // No thread to be had: the frame does the work itself, as it did before the worker.
      lock.unlock();
      job();
      return;
    }
  }
  shared_->waiting[kind] = std::move(job);
  shared_->changed.notify_all();
}

bool DiskWorker::busy() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running_job || any_waiting(*shared_);
}

bool DiskWorker::wait_until_idle(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit, [&] { return !shared_->running_job && !any_waiting(*shared_); });
}
