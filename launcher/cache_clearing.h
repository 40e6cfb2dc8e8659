// Emptying the shader cache off the UI thread: a cache on a slow or sleeping disk must not hold
// a frame. The OPTIONS tab asks, the disk worker empties the folder, and its answer becomes the
// tab's sentence at the next frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "launcher/loop/disk_worker.h"
#include "settings/options_tab.h"
#include "settings/shader_cache.h"

// An emptying this much older than its answer turns the tab's sentence into "Clearing…".
inline constexpr std::int64_t kCacheAnswerLateNs = 250'000'000;

struct CacheClearing {
  std::uint64_t question = 0;
  bool waiting = false;  // asked, and not answered yet
  std::int64_t asked_at_ns = 0;
  std::shared_ptr<Mailbox<Emptying>> mailbox = std::make_shared<Mailbox<Emptying>>();
};

// What empties the cache on the worker: empty_directory. Tests put a disk that answers slowly
// or never in its place; null restores the real one. Returns the one it replaces.
using CacheEmptier = Emptying (*)(const std::filesystem::path& dir);
CacheEmptier set_cache_emptier(CacheEmptier emptier);

// Once before and once after the GUI: takes the worker's answer into `options`, and asks the
// worker to empty `cache_dir` when the tab asked for it.
void keep_cache_clearing(CacheClearing& clearing, OptionsState& options, const std::filesystem::path& cache_dir,
                         DiskWorker& worker, std::int64_t now_ns);

// When the frame loop must wake for it: the moment the answer turns late. -1: nothing due (the
// answer wakes the loop when it comes).
std::int64_t cache_clearing_deadline_ns(const CacheClearing& clearing, std::int64_t now_ns);
