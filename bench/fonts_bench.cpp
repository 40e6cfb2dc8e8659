// What the system's fallback fonts cost, headless on the software renderer: start-up to the
// first frame that shows the game folder and its title, once in Latin text (no fallback font
// is ever looked for) and once in Japanese, Chinese and Korean (the system's CJK font is found,
// read and merged), at 100 % and at 200 %; the slowest of those frames (the one that loads
// the font); the font atlas's texture; and the memory the launcher holds once the text shows.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/launcher_package.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/state.h"
#include "shell/window/window.h"
#include "tests/support/psf_writing.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Scene {
  const char* folder;  // below the package root, UTF-8
  const char* title;
};
constexpr Scene kLatin{"games/Kavri Edition", "Kavri"};
// ユーザー/게임/游戏, titled 星の物語 별의 이야기
constexpr Scene kEastAsian{
    "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC/\xEA\xB2\x8C\xEC\x9E\x84/\xE6\xB8\xB8\xE6\x88\x8F",
    "\xE6\x98\x9F\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E "
    "\xEB\xB3\x84\xEC\x9D\x98 \xEC\x9D\xB4\xEC\x95\xBC\xEA\xB8\xB0"};
const Scene& scene_of(std::int64_t arg) { return arg == 0 ? kLatin : kEastAsian; }

// A package root with the real package's launcher files and a game folder it remembers.
struct BenchPackage {
  LauncherPackage package{"fonts-bench"};
  const fs::path& root = package.root;
  explicit BenchPackage(const Scene& scene) {
    const fs::path game = root / platform::path_from_utf8(scene.folder);
    fs::create_directories(game / "sce_sys");
    std::ofstream(game / "sce_sys" / "param.sfo", std::ios::binary)
        << psf_writing::bytes_of(psf_writing::game_table(scene.title, "QPRD40917", "01.03"));
    fs::create_directories(root / "out" / "QPRD40917");
    std::ofstream(root / "out" / "QPRD40917" / "game-folder.txt", std::ios::binary)
        << platform::utf8_from_path(game) << "\n";
  }
};

void use_headless_drivers_and_fixed_mapping() {
  use_headless_drivers();
  // glibc raises its threshold for mapping large blocks after the first one is freed: after a
  // font file's 19 MB, the renderer's surfaces would come from memory already touched, and an
  // East Asian start would seem faster than a Latin one. A fixed threshold keeps them alike.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

std::size_t heap_in_use() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The launcher started and run until its text shows with every glyph it can get: the first
// frame notes what the text needs, the next ones load fonts for it, one more draws it.
struct ShownText {
  std::unique_ptr<LauncherState> state = std::make_unique<LauncherState>();
  double slowest_frame_ms = 0;
  double font_load_ms = 0;  // the longest look for fonts and merge, which the frame makes first
  bool started = false;

  ShownText(const BenchPackage& pkg, std::int64_t scale_percent, benchmark::State& bench) {
    started = start_up(*state, pkg.root);
    if (!started) {
      bench.SkipWithError(SDL_GetError());
      return;
    }
    if (scale_percent != 100) apply_display_scale(state->win, static_cast<float>(scale_percent) / 100.0f, {3840, 2160});
    const auto ms_since = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // The folder's answer comes from the disk worker; the text shows once it has come.
    const auto shown = [&] {
      const GameFolder& folder = state->folder;
      return folder.lookout.answered && !folder.view.checking && !state->win.fallback_fonts.waiting();
    };
    // Two frames in a row that find it shown: the second has drawn it with every glyph it got.
    for (int i = 0, settled = 0; settled < 2 && i < 1000; ++i, settled = shown() ? settled + 1 : 0) {
      const Clock::time_point began = Clock::now();
      state->win.fallback_fonts.load_pending();  // as the frame would, timed on its own
      font_load_ms = std::max(font_load_ms, ms_since(began));
      frame(*state);
      slowest_frame_ms = std::max(slowest_frame_ms, ms_since(began));
    }
  }
  ~ShownText() {
    if (started) shut_down(*state);
  }
  double atlas_kilopixels() const {
    const ImTextureData* texture = ImGui::GetIO().Fonts->TexData;
    return texture ? texture->Width * texture->Height / 1000.0 : 0.0;
  }
};

// Start-up to the first frame that shows the text, whole, every iteration (fontconfig reads
// its configuration once per process, in the first iteration of the first East Asian run).
void BM_StartUpToTextShown(benchmark::State& state) {
  BenchPackage pkg(scene_of(state.range(0)));
  use_headless_drivers_and_fixed_mapping();
  double slowest = 0, first_load = -1, loads = 0, atlas = 0, fonts = 0;
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    {
      ShownText shown(pkg, state.range(1), state);
      slowest = std::max(slowest, shown.slowest_frame_ms);
      if (first_load < 0) first_load = shown.font_load_ms;
      loads += shown.font_load_ms;
      atlas = shown.atlas_kilopixels();
      fonts = static_cast<double>(shown.state->win.fallback_fonts.loaded().size());
    }
    SDL_Quit();
  }
  state.counters["slowest_frame_ms"] = slowest;
  // The first start of a process reads fontconfig's configuration; later ones find it read.
  state.counters["first_font_load_ms"] = first_load;
  state.counters["font_load_ms"] = state.iterations() > 0 ? loads / static_cast<double>(state.iterations()) : 0;
  state.counters["atlas_kpx"] = atlas;
  state.counters["fallback_fonts"] = fonts;
}
BENCHMARK(BM_StartUpToTextShown)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 200})
    ->Args({1, 200})
    ->ArgNames({"cjk", "scale"})
    ->Unit(benchmark::kMillisecond);

// Memory the launcher holds once the text shows, beyond what SDL itself holds: the heap in use
// (the atlas owns each fallback font's file), and the process's resident set.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}
void BM_MemoryWithTextShown(benchmark::State& state) {
  BenchPackage pkg(scene_of(state.range(0)));
  use_headless_drivers_and_fixed_mapping();
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    const std::size_t heap_before = heap_in_use();
    const long resident_before = resident_kib();
    {
      ShownText shown(pkg, state.range(1), state);
      state.counters["heap_mib"] = static_cast<double>(heap_in_use() - heap_before) / (1 << 20);
      state.counters["rss_growth_mib"] = static_cast<double>(resident_kib() - resident_before) / 1024;
      state.counters["atlas_kpx"] = shown.atlas_kilopixels();
    }
    SDL_Quit();
  }
}
BENCHMARK(BM_MemoryWithTextShown)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 200})
    ->Args({1, 200})
    ->ArgNames({"cjk", "scale"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
