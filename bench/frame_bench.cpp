// Start-up and per-frame cost of the launcher's window, headless on the software renderer,
// each beside the same work for a bare Dear ImGui frame (one full-window texture and a few
// widgets), and the cost of a frame while the window is away beside a visible one. Visible
// frames come two ways: showing the kept picture of the frame before (the launcher waiting,
// nothing changing) and drawn anew (something changed).
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "bench/bare_frame.h"
#include "bench/launcher_package.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/state.h"
#include "shell/window/kept_frame.h"
#include "shell/window/window.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A package root with the real package's launcher files (font, pictures) and nothing else.
// Without pictures it keeps only the font, to show what decoding them costs at start-up.
struct BenchPackage {
  LauncherPackage package{"bench"};
  const fs::path& root = package.root;
  explicit BenchPackage(bool with_pictures = true) {
    if (!with_pictures) {
      fs::remove(root / "launcher" / "background.png");
      fs::remove(root / "launcher" / "logo.png");
    }
  }
};

// Time from ImGui::NewFrame to the end of ImGui::Render, summed over the frames measured.
struct GuiBuildTimer {
  Clock::time_point started;
  Clock::duration total{};
  long frames = 0;
  static void begin(ImGuiContext*, ImGuiContextHook* hook) {
    static_cast<GuiBuildTimer*>(hook->UserData)->started = Clock::now();
  }
  static void end(ImGuiContext*, ImGuiContextHook* hook) {
    auto* self = static_cast<GuiBuildTimer*>(hook->UserData);
    self->total += Clock::now() - self->started;
    ++self->frames;
  }
  void install() {
    ImGuiContextHook hook{};
    hook.Type = ImGuiContextHookType_NewFramePre;
    hook.Callback = &GuiBuildTimer::begin;
    hook.UserData = this;
    ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
    hook.Type = ImGuiContextHookType_RenderPost;
    hook.Callback = &GuiBuildTimer::end;
    ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
  }
  void report(benchmark::State& state) const {
    state.counters["gui_build_us"] =
        frames ? std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(frames) : 0.0;
  }
};

// The dummy video driver's one display is 1024 x 768 at a scale of 1; a scaled display is
// stood in for the way a display-scale change reaches the launcher. Large enough for 200 %.
constexpr PixelSize kBenchDisplay{3840, 2160};
void use_display_scale(LauncherState& s, std::int64_t percent) {
  if (percent != 100) apply_display_scale(s.win, static_cast<float>(percent) / 100.0f, kBenchDisplay);
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  BenchPackage pkg(state.range(0) != 0);
  use_headless_drivers();
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    auto s = std::make_unique<LauncherState>();
    if (!start_up(*s, pkg.root)) {
      state.SkipWithError(SDL_GetError());
      SDL_Quit();
      break;
    }
    use_display_scale(*s, state.range(1));
    frame(*s);
    shut_down(*s);
    SDL_Quit();
  }
}
// First arg 1: the real package; 0: no background or logo file (the controller picture is
// compiled in and always decoded). Second arg: the display's scale in percent.
BENCHMARK(BM_StartUpToFirstFrame)
    ->Args({1, 100})
    ->Args({0, 100})
    ->Args({1, 200})
    ->ArgNames({"pictures", "scale"})
    ->Unit(benchmark::kMillisecond);

// What start-up cannot avoid: SDL itself, its window and its renderer.
void BM_SdlWindowAndRendererOnly(benchmark::State& state) {
  use_headless_drivers();
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* w = SDL_CreateWindow("Glimwick", 1152, 648, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* r = SDL_CreateRenderer(w, nullptr);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_Quit();
  }
}
BENCHMARK(BM_SdlWindowAndRendererOnly)->Unit(benchmark::kMillisecond);

// A launcher started on a copy of the package, shut down at the end of the benchmark.
struct StartedLauncher {
  BenchPackage pkg;
  std::unique_ptr<LauncherState> state = std::make_unique<LauncherState>();
  bool started = false;
  explicit StartedLauncher(benchmark::State& bench, std::int64_t scale_percent = 100) {
    use_headless_drivers();
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    started = start_up(*state, pkg.root);
    if (!started) bench.SkipWithError(SDL_GetError());
    if (started) use_display_scale(*state, scale_percent);
  }
  ~StartedLauncher() {
    if (started) shut_down(*state);
    SDL_Quit();
  }
};

// A frame that draws the picture anew, as after a hover or a typed letter, rather than showing
// the kept picture of the frame before.
void redrawn_frame(LauncherState& s) {
  s.win.kept_frame.drawn_from.clear();  // nothing to show again: the frame is drawn anew
  frame(s);
}

void BM_LauncherFrame(benchmark::State& state) {
  StartedLauncher launcher(state, state.range(1));
  if (!launcher.started) return;
  LauncherState* s = launcher.state.get();
  s->tab = static_cast<int>(state.range(0));
  const bool redrawn = state.range(2) != 0;
  for (int i = 0; i < 5; ++i) frame(*s);  // let fonts bake and layouts settle
  GuiBuildTimer timer;
  timer.install();
  for (auto _ : state) redrawn ? redrawn_frame(*s) : frame(*s);
  timer.report(state);
}
// First arg: the tab; second: the display's scale in percent; third: 1 for frames drawn anew,
// 0 for frames that change nothing and show the kept picture.
BENCHMARK(BM_LauncherFrame)
    ->ArgsProduct({{kTabLauncher, kTabOptions, kTabControls}, {100, 200}, {0, 1}})
    ->ArgNames({"tab", "scale", "redrawn"})
    ->Unit(benchmark::kMicrosecond);

// The floor any Dear ImGui program on this renderer pays for a window like ours: the same
// context, fonts, style, backends and renderer; one full-window texture (the background
// picture, as loaded) and a few widgets (bench/bare_frame.h).
void bare_frame(LauncherState& s) { bare_frame(s.win.renderer, s.win.pictures.background_tex, s.win.faces.regular); }

// The yardstick on its own.
void BM_BareImGuiFrame(benchmark::State& state) {
  StartedLauncher launcher(state);
  if (!launcher.started) return;
  LauncherState* s = launcher.state.get();
  for (int i = 0; i < 5; ++i) bare_frame(*s);
  GuiBuildTimer timer;
  timer.install();
  for (auto _ : state) bare_frame(*s);
  timer.report(state);
}
BENCHMARK(BM_BareImGuiFrame)->Unit(benchmark::kMicrosecond);

// CPU time of the whole process, so that work SDL might hand to a thread of its own counts too.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Two kinds of frame measured side by side in one run, in alternating blocks, so that the
// machine's load weighs on both alike. Reports each one's CPU time per frame, their ratio and
// the limit the ratio is held to.
struct SideBySide {
  double measured = 0, yardstick = 0;
  long frames = 0;
  template <typename Measured, typename Yardstick>
  void block(Measured&& measured_frame, Yardstick&& yardstick_frame, int frames_per_block) {
    const double t0 = cpu_seconds();
    for (int i = 0; i < frames_per_block; ++i) measured_frame();
    const double t1 = cpu_seconds();
    for (int i = 0; i < frames_per_block; ++i) yardstick_frame();
    measured += t1 - t0;
    yardstick += cpu_seconds() - t1;
    frames += frames_per_block;
  }
  void report(benchmark::State& state, const char* measured_name, const char* yardstick_name, double limit) const {
    const double per_frame = frames ? 1e6 / static_cast<double>(frames) : 0.0;
    state.counters[measured_name] = measured * per_frame;
    state.counters[yardstick_name] = yardstick * per_frame;
    state.counters["ratio"] = yardstick > 0 ? measured / yardstick : 0.0;
    state.counters["limit"] = limit;
  }
};

constexpr int kFramesPerBlock = 8;

// A whole visible frame of one tab beside the bare frame: at most 1.3x on LAUNCHER and
// OPTIONS, 2x on CONTROLS. `measured` is the launcher's frame.
template <typename Frame>
void tab_frame_over_bare(benchmark::State& state, Frame&& measured) {
  StartedLauncher launcher(state);
  if (!launcher.started) return;
  LauncherState& s = *launcher.state;
  s.tab = static_cast<int>(state.range(0));
  for (int i = 0; i < 5; ++i) {
    frame(s);
    bare_frame(s);
  }
  SideBySide sides;
  for (auto _ : state) sides.block([&] { measured(s); }, [&] { bare_frame(s); }, kFramesPerBlock);
  sides.report(state, "tab_us", "bare_us", s.tab == kTabControls ? 2.0 : 1.3);
}

// The launcher waiting for its user: nothing changes, and each frame shows the kept picture.
void BM_TabFrameOverBare(benchmark::State& state) {
  tab_frame_over_bare(state, [](LauncherState& s) { frame(s); });
}
BENCHMARK(BM_TabFrameOverBare)->Arg(kTabLauncher)->Arg(kTabOptions)->Arg(kTabControls)->Unit(benchmark::kMillisecond);

// Every frame drawn anew, as while the user types or drags a slider: the same limits.
void BM_RedrawnTabFrameOverBare(benchmark::State& state) { tab_frame_over_bare(state, redrawn_frame); }
BENCHMARK(BM_RedrawnTabFrameOverBare)
    ->Arg(kTabLauncher)
    ->Arg(kTabOptions)
    ->Arg(kTabControls)
    ->Unit(benchmark::kMillisecond);

// A frame while the window is away beside a visible LAUNCHER frame: at most 2 %. The headless
// driver cannot minimise a window, but hides one; the frame skips drawing for either alike.
void BM_AwayFrameOverVisible(benchmark::State& state) {
  StartedLauncher launcher(state);
  if (!launcher.started) return;
  LauncherState& s = *launcher.state;
  for (int i = 0; i < 5; ++i) frame(s);
  SideBySide sides;
  for (auto _ : state) {
    SDL_HideWindow(s.win.window);
    frame(s);  // takes the window events the change queued, outside the measurement
    const double t0 = cpu_seconds();
    for (int i = 0; i < kFramesPerBlock; ++i) frame(s);
    const double away = cpu_seconds() - t0;
    SDL_ShowWindow(s.win.window);
    frame(s);
    const double t1 = cpu_seconds();
    for (int i = 0; i < kFramesPerBlock; ++i) frame(s);
    sides.measured += away;
    sides.yardstick += cpu_seconds() - t1;
    sides.frames += kFramesPerBlock;
  }
  sides.report(state, "away_us", "visible_us", 0.02);
}
BENCHMARK(BM_AwayFrameOverVisible)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
