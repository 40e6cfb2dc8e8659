// Start-up and per-frame cost of the launcher's window, headless on the software renderer,
// each beside the same work for a bare Dear ImGui frame (one empty full-window window).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "launcher/app.h"
#include "launcher/frame.h"
#include "launcher/state.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A package root with the real package's launcher files (font, pictures) and nothing else.
// Without pictures it keeps only the font, to show what decoding them costs at start-up.
struct BenchPackage {
  fs::path root = fs::temp_directory_path() / ("glimwick-bench-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(++created));
  static inline int created = 0;
  explicit BenchPackage(bool with_pictures = true) {
    fs::create_directories(root);
    fs::copy(GLIMWICK_PACKAGE_LAUNCHER_DIR, root / "launcher", fs::copy_options::recursive);
    if (!with_pictures) {
      fs::remove(root / "launcher" / "background.png");
      fs::remove(root / "launcher" / "logo.png");
    }
  }
  ~BenchPackage() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Through the environment, so every SDL_Init of a run sees them (hints do not outlive SDL_Quit).
void use_headless_drivers() {
  ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
}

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
    frame(*s);
    shut_down(*s);
    SDL_Quit();
  }
}
// Arg 1: the real package; arg 0: no background or logo file (the controller picture is
// compiled in and always decoded).
BENCHMARK(BM_StartUpToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
  explicit StartedLauncher(benchmark::State& bench) {
    use_headless_drivers();
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    started = start_up(*state, pkg.root);
    if (!started) bench.SkipWithError(SDL_GetError());
  }
  ~StartedLauncher() {
    if (started) shut_down(*state);
    SDL_Quit();
  }
};

void BM_LauncherFrame(benchmark::State& state) {
  StartedLauncher launcher(state);
  if (!launcher.started) return;
  LauncherState* s = launcher.state.get();
  s->tab = static_cast<int>(state.range(0));
  for (int i = 0; i < 5; ++i) frame(*s);  // let fonts bake and layouts settle
  GuiBuildTimer timer;
  timer.install();
  for (auto _ : state) frame(*s);
  timer.report(state);
}
BENCHMARK(BM_LauncherFrame)->Arg(kTabLauncher)->Arg(kTabOptions)->Arg(kTabControls)->Unit(benchmark::kMicrosecond);

// The yardstick: the same context, fonts, backends and renderer, one empty window.
void BM_BareImGuiFrame(benchmark::State& state) {
  StartedLauncher launcher(state);
  if (!launcher.started) return;
  LauncherState* s = launcher.state.get();
  auto bare_frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) ImGui_ImplSDL3_ProcessEvent(&e);
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1152, 648));
    ImGui::Begin("##bare", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
    ImGui::Render();
    SDL_SetRenderDrawColor(s->renderer, 10, 6, 18, 255);
    SDL_RenderClear(s->renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), s->renderer);
    SDL_RenderPresent(s->renderer);
  };
  for (int i = 0; i < 5; ++i) bare_frame();
  GuiBuildTimer timer;
  timer.install();
  for (auto _ : state) bare_frame();
  timer.report(state);
}
BENCHMARK(BM_BareImGuiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
