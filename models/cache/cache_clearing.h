// Emptying the shader cache off the UI thread: a cache on a slow or sleeping disk must not hold
// a frame. The OPTIONS tab asks, a lane of the disk worker empties the folder, and its answer
// becomes the tab's sentence at the next frame. PLAY and the key install wait meanwhile: the
// game must not start on a cache half emptied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "models/cache/shader_cache.h"
#include "models/loop/disk_question.h"

// An emptying this much older than its answer turns the tab's sentence into "Clearing…".
inline constexpr std::int64_t kCacheAnswerLateNs = 250'000'000;

struct CacheClearing {
  DiskQuestion<Emptying> question{kCacheAnswerLateNs};
  bool asked = false;              // "Clear shader cache" was pressed; emptied from the next step on
  bool late = false;               // it is being emptied, for long enough that the tab says so
  std::optional<Emptying> answer;  // what the last emptying came to; none before the first, and
                                   // while one is under way

  // It is being emptied: the button, PLAY and the key install wait.
  bool clearing() const { return question.waiting(); }
};

// What empties the cache on the worker: empty_directory. Tests put a disk that answers slowly
// or never in its place; null restores the real one. Returns the one it replaces.
using CacheEmptier = Emptying (*)(const std::filesystem::path& dir);
CacheEmptier set_cache_emptier(CacheEmptier emptier);

// Once before and once after the GUI: takes the worker's answer, and asks the worker to empty
// `cache_dir` when the tab asked for it.
void keep_cache_clearing(CacheClearing& clearing, const std::filesystem::path& cache_dir, DiskWorker& disk,
                         std::int64_t now_ns);

// When the frame loop must wake for it: the moment the answer turns late. -1: nothing due (the
// answer wakes the loop when it comes).
std::int64_t cache_clearing_deadline_ns(const CacheClearing& clearing, std::int64_t now_ns);
