#include "models/loop/disk_worker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <system_error>
#include <thread>

#include "models/loop/wake.h"
#include "settings/clock.h"

struct DiskLane::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> waiting;       // the newest job
  std::int64_t running_since_ns = -1;  // the job in hand began then; -1: none runs
  bool started = false;
  bool abandoned = false;      // the owner let go: no more jobs, no more wakes
  bool counted_stuck = false;  // abandoned in the middle of a job: counted in g_threads_stuck
};

namespace {

std::atomic<int> g_threads_stuck{0};

// The lane's thread: holds its own reference to what it shares with the owner, so that an
// owner that left (abandoning a job stuck on the disk) leaves nothing dangling.
void work(std::shared_ptr<DiskLane::Shared> shared) {
  std::unique_lock<std::mutex> lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->abandoned || shared->waiting; });
    if (shared->abandoned) return;
    std::function<void()> job = std::exchange(shared->waiting, nullptr);
    shared->running_since_ns = monotonic_ns();
    lock.unlock();
    job();
    lock.lock();
    shared->running_since_ns = -1;
    if (std::exchange(shared->counted_stuck, false)) --g_threads_stuck;
    // Under the lock: the owner marks the lane abandoned under it too, before SDL goes down.
    if (!shared->abandoned) wake_loop();
    shared->changed.notify_all();
  }
}

}  // namespace

DiskLane::DiskLane() : shared_(std::make_shared<Shared>()) {}

DiskLane::~DiskLane() { abandon(); }

void DiskLane::abandon() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->abandoned && shared_->running_since_ns >= 0) {
    shared_->counted_stuck = true;
    ++g_threads_stuck;
  }
  shared_->abandoned = true;
  shared_->waiting = nullptr;
  shared_->changed.notify_all();
}

void DiskLane::ask(std::function<void()> job) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (shared_->abandoned) return;
  if (!shared_->started) {
    try {
      std::thread(work, shared_).detach();
      shared_->started = true;
    } catch (const std::system_error&) {
      // No thread to be had: the frame does the work itself, as it would without lanes.
      lock.unlock();
      job();
      return;
    }
  }
  shared_->waiting = std::move(job);
  shared_->changed.notify_all();
}

bool DiskLane::busy() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return !shared_->abandoned && (shared_->running_since_ns >= 0 || shared_->waiting);
}

bool DiskLane::queued() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return !shared_->abandoned && shared_->waiting;
}

int DiskLane::threads_stuck() { return g_threads_stuck.load(); }

bool DiskLane::stuck(std::int64_t now_ns, std::int64_t limit_ns) const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running_since_ns >= 0 && now_ns - shared_->running_since_ns >= limit_ns;
}

std::int64_t DiskLane::running_since_ns() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running_since_ns;
}

bool DiskLane::wait_until_idle(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->changed.wait_for(
      lock, limit, [&] { return shared_->abandoned || (shared_->running_since_ns < 0 && !shared_->waiting); });
}

DiskWorker::~DiskWorker() { abandon(); }

std::shared_ptr<DiskLane> DiskWorker::open_lane() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) return nullptr;
  std::erase_if(lanes_, [](const std::weak_ptr<DiskLane>& lane) { return lane.expired(); });
  auto lane = std::make_shared<DiskLane>();
  lanes_.push_back(lane);
  return lane;
}

void DiskWorker::abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  for (const std::weak_ptr<DiskLane>& held : lanes_) {
    if (const std::shared_ptr<DiskLane> lane = held.lock()) lane->abandon();
  }
}

bool DiskWorker::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(lanes_.begin(), lanes_.end(), [](const std::weak_ptr<DiskLane>& held) {
    const std::shared_ptr<DiskLane> lane = held.lock();
    return lane && lane->busy();
  });
}

bool DiskWorker::wait_until_idle(std::chrono::milliseconds limit) const {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  std::vector<std::shared_ptr<DiskLane>> lanes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::weak_ptr<DiskLane>& held : lanes_) {
      if (std::shared_ptr<DiskLane> lane = held.lock()) lanes.push_back(std::move(lane));
    }
  }
  for (const std::shared_ptr<DiskLane>& lane : lanes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (!lane->wait_until_idle(std::max(left, std::chrono::milliseconds(0)))) return false;
  }
  return true;
}
