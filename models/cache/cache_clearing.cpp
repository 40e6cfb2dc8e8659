/*
 * Runs the shader-cache emptying on the disk worker and brings its answer back into CacheClearing
 * each step. The emptier sits in an atomic so tests can swap it while a worker reads it.
 */
#include "models/cache/cache_clearing.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<CacheEmptier> g_emptier{&empty_directory};

}  // namespace

CacheEmptier set_cache_emptier(CacheEmptier emptier) {
  return g_emptier.exchange(emptier ? emptier : &empty_directory);
}

void keep_cache_clearing(CacheClearing& clearing, const std::filesystem::path& cache_dir, DiskWorker& disk,
                         std::int64_t now_ns) {
  if (std::optional<Emptying> answer = clearing.question.take(disk, now_ns)) clearing.answer = *answer;
  // asked is cleared even while an emptying is still under way, so a press made then starts
  // nothing. The old answer is dropped so the tab shows none while the new emptying runs.
  if (std::exchange(clearing.asked, false) && !clearing.question.waiting()) {
    clearing.answer.reset();
    // The emptier is read once here and captured, so a later swap leaves this emptying alone.
    clearing.question.ask(disk, now_ns, [cache_dir, empty = g_emptier.load()] { return empty(cache_dir); });
  }
  clearing.late = clearing.question.late(now_ns);
}

std::int64_t cache_clearing_deadline_ns(const CacheClearing& clearing, std::int64_t now_ns) {
  return clearing.question.deadline_ns(now_ns);
}
