/*
 * Each cache emptying goes to the disk worker as a numbered question, and its answer comes back
 * through a shared mailbox. keep_cache_clearing takes a pending answer before it decides whether
 * to ask again, so only one emptying is in flight at a time.
 */
#include "launcher/cache_clearing.h"

#include <atomic>
#include <optional>
#include <utility>

namespace {

std::atomic<CacheEmptier> g_emptier{&empty_directory};

}  // namespace

CacheEmptier set_cache_emptier(CacheEmptier emptier) { return g_emptier.exchange(emptier ? emptier : &empty_directory); }

void keep_cache_clearing(CacheClearing& clearing, OptionsState& options, const std::filesystem::path& cache_dir,
                         DiskWorker& worker, std::int64_t now_ns) {
  if (clearing.waiting) {
    if (std::optional<Emptying> answer = clearing.mailbox->take(clearing.question)) {
      clearing.waiting = false;
      options.shader_cache_message = shader_cache_message(*answer);
    }
  }
  options.cache_clearing = clearing.waiting;
  options.cache_clearing_late = clearing.waiting && now_ns - clearing.asked_at_ns >= kCacheAnswerLateNs;
  // The request flag is cleared even while an emptying is under way, so a click during one is
  // dropped, not queued.
  if (!std::exchange(options.clear_cache_asked, false) || clearing.waiting) return;
  const std::uint64_t question = ++clearing.question;
  clearing.waiting = true;
  clearing.asked_at_ns = now_ns;
  options.shader_cache_message.clear();
  options.cache_clearing = true;
  // The emptier is loaded when asking, so a later set_cache_emptier leaves this job alone; the
  // copied mailbox pointer keeps the mailbox alive for the worker.
  worker.ask(DiskWorker::kShaderCache, [question, cache_dir, empty = g_emptier.load(), mailbox = clearing.mailbox] {
    mailbox->put(question, empty(cache_dir));
  });
}

std::int64_t cache_clearing_deadline_ns(const CacheClearing& clearing, std::int64_t now_ns) {
  if (!clearing.waiting) return -1;
  const std::int64_t late_at = clearing.asked_at_ns + kCacheAnswerLateNs;
  // Example: asked at 1000 ns, the answer turns late at 250'001'000; once now is past that,
  // nothing is due and -1 is returned.
  return late_at > now_ns ? late_at : -1;
}
