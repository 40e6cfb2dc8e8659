// Input to screen: how long a key press or a mouse move takes from the moment it enters SDL's
// queue until the frame that draws it has presented, for the launcher's paced loop
// (run_frame_loop: frames at the frame pace while something moves, asleep in SDL's event wait
// while nothing does) beside the loop that never waits (a frame, then a fixed 16 ms sleep,
// forever). The real frame runs headless on SDL's dummy video driver and software renderer.
//
// The loop runs on the main thread as the launcher runs it; a helper thread plays the user. It
// waits for the moment a sample is about (the loop asleep, or frames still at the pace shortly
// after the last input), stamps the time and pushes the event. The draw watcher stops the clock
// when a present has returned whose frame shows the input: the tab the key switched to, or the
// pointer where the move put it. The key is Ctrl+Tab (the launcher's own tab switch: it always
// changes the picture); the pointer goes back and forth between a tab button, which it lights
// up, and a bare spot of the window.
//
// Each benchmark runs once; its figures are the counters: mean, median (p50), p95 and the
// longest, in microseconds, over the samples, and the means of the two parts of each: until the
// GUI frame that took the input began (to_frame_us) and that frame up to its returned present
// (frame_us). The time Google Benchmark shows is the whole run.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/launcher_package.h"
#include "models/loop/pacing.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/state.h"
#include "shell/window/scale.h"
#include "ui/draw_watch.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

enum class Loop { kToday, kPaced };
enum class Input { kKey, kMouse };
// When the input comes: the loop asleep (nothing moved for longer than the GUI settles), or
// shortly after the last input, while frames still keep the pace (a second key, a pointer
// still moving).
enum class Moment { kWaiting, kMoving };

// Where the pointer goes, in design units: the OPTIONS tab button (which lights up under it)
// and a bare spot under the tab bar.
constexpr ImVec2 kOnTabButton{258, 597};
constexpr ImVec2 kBareSpot{900, 636};

// What the helper thread waits for, and what the loop thread saw. The watcher runs on the loop
// thread, inside the frame, with the launcher's state and Dear ImGui's context its own.
struct Watch {
  LauncherState* state = nullptr;
  std::atomic<long> frames{0};      // GUI frames begun
  Clock::time_point frame_began{};  // the last GUI frame's start; the loop thread's own
  std::mutex mutex;
  std::condition_variable presented_cv;
  // Under `mutex`: the awaited picture and when it was presented.
  bool awaiting = false;
  Input input = Input::kKey;
  int tab = kTabLauncher;
  ImVec2 pointer{};
  Clock::time_point presented_at{};
  Clock::time_point shown_frame_began{};  // the start of the frame presented
  bool presented = false;
};
Watch* g_watch = nullptr;

bool frame_shows_awaited_input(const Watch& w) {
  if (w.input == Input::kKey) return w.state->tab == w.tab;
  const ImVec2 at = ImGui::GetIO().MousePos;
  return std::fabs(at.x - w.pointer.x) < 1.0f && std::fabs(at.y - w.pointer.y) < 1.0f;
}

void on_draw_call(DrawCall call, SDL_Texture*) {
  if (call != DrawCall::kPresented || !g_watch) return;
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(g_watch->mutex);
  if (!g_watch->awaiting || !frame_shows_awaited_input(*g_watch)) return;
  g_watch->awaiting = false;
  g_watch->presented = true;
  g_watch->presented_at = now;
  g_watch->shown_frame_began = g_watch->frame_began;
  g_watch->presented_cv.notify_all();
}

void count_frame(ImGuiContext*, ImGuiContextHook* hook) {
  auto* w = static_cast<Watch*>(hook->UserData);
  w->frame_began = Clock::now();
  w->frames.fetch_add(1, std::memory_order_relaxed);
}

// The loop the launcher had before it learnt to wait: every frame followed by a 16 ms sleep.
void todays_loop(LauncherState& s) {
  while (!s.quit) {
    frame(s);
    if (!s.quit) SDL_DelayNS(static_cast<Uint64>(kFramePaceNs));
  }
}

// Window coordinates SDL would report for a design point, at the window's real size.
ImVec2 to_window(SDL_Window* window, ImVec2 p) {
  int w = kDesignWidth, h = kDesignHeight;
  SDL_GetWindowSize(window, &w, &h);
  return ImVec2(p.x * static_cast<float>(w) / kDesignWidth, p.y * static_cast<float>(h) / kDesignHeight);
}

void push_key(SDL_WindowID window, bool down, bool shift) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.windowID = window;
  e.key.scancode = SDL_SCANCODE_TAB;
  e.key.key = SDLK_TAB;
  // Ctrl (and Shift) held with the press; let go together with Tab.
  e.key.mod = down ? static_cast<SDL_Keymod>(SDL_KMOD_LCTRL | (shift ? SDL_KMOD_LSHIFT : 0)) : SDL_KMOD_NONE;
  e.key.down = down;
  SDL_PushEvent(&e);
}

void push_motion(SDL_WindowID window, ImVec2 at) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.windowID = window;
  e.motion.x = at.x;
  e.motion.y = at.y;
  SDL_PushEvent(&e);
}

// Waits until no GUI frame has begun for `quiet` (the loop sleeps in its event wait); false
// when that does not come within `limit`.
bool wait_until_loop_sleeps(const Watch& w, Clock::duration quiet, Clock::duration limit) {
  const Clock::time_point give_up = Clock::now() + limit;
  long seen = w.frames.load();
  Clock::time_point since = Clock::now();
  while (Clock::now() < give_up) {
    std::this_thread::sleep_for(2ms);
    const long now_frames = w.frames.load();
    if (now_frames != seen) {
      seen = now_frames;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

// Each input's time to the screen, and its two parts: until the GUI frame that took it began
// (the loop's sleep), and that frame's own work up to the returned present.
struct Samples {
  std::vector<double> us, to_frame_us, frame_us;
  std::string error;
};

// The user: `count` inputs, each at its moment, each timed to the present that shows it; then
// a quit, which ends the loop.
Samples play_user(Watch& w, SDL_Window* window, Loop loop, Input input, Moment moment, int count) {
  Samples out;
  const SDL_WindowID id = SDL_GetWindowID(window);
  std::mt19937 random(29);
  std::uniform_int_distribution<int> jitter_us(0, static_cast<int>(kFramePaceNs / 1000));
  const auto settle = std::chrono::nanoseconds(kSettleAfterInputNs) + 100ms;
  // Where the pointer rests before the first sample, and the tab before the first key.
  if (input == Input::kMouse) push_motion(id, to_window(window, kBareSpot));
  std::this_thread::sleep_for(settle);
  int tab = kTabLauncher;
  for (int i = 0; i < count && out.error.empty(); ++i) {
    std::this_thread::sleep_for(moment == Moment::kWaiting ? settle : 100ms);
    std::this_thread::sleep_for(std::chrono::microseconds(jitter_us(random)));
    if (loop == Loop::kPaced && moment == Moment::kWaiting && !wait_until_loop_sleeps(w, 60ms, 10s)) {
      out.error = "the paced loop never went to sleep";
      break;
    }
    const bool forward = tab == kTabLauncher;
    const ImVec2 target = i % 2 == 0 ? kOnTabButton : kBareSpot;
    Clock::time_point pushed;
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      w.awaiting = true;
      w.presented = false;
      w.input = input;
      w.tab = forward ? kTabOptions : kTabLauncher;
      w.pointer = target;
      pushed = Clock::now();
      if (input == Input::kKey) {
        push_key(id, true, !forward);
      } else {
        push_motion(id, to_window(window, target));
      }
    }
    std::unique_lock<std::mutex> lock(w.mutex);
    if (!w.presented_cv.wait_for(lock, 10s, [&] { return w.presented; })) {
      w.awaiting = false;
      out.error = "an input never reached the screen";
      break;
    }
    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    out.us.push_back(us(w.presented_at - pushed));
    out.to_frame_us.push_back(us(w.shown_frame_began - pushed));
    out.frame_us.push_back(us(w.presented_at - w.shown_frame_began));
    lock.unlock();
    if (input == Input::kKey) {
      push_key(id, false, false);
      tab = forward ? kTabOptions : kTabLauncher;
    }
  }
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  SDL_PushEvent(&quit);
  return out;
}

double percentile(const std::vector<double>& sorted, double p) {
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double mean(const std::vector<double>& us) {
  double sum = 0;
  for (const double u : us) sum += u;
  return sum / static_cast<double>(us.size());
}

void report(benchmark::State& state, const Samples& samples) {
  std::vector<double> us = samples.us;
  std::sort(us.begin(), us.end());
  state.counters["mean_us"] = mean(us);
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p95_us"] = percentile(us, 0.95);
  state.counters["max_us"] = us.back();
  state.counters["samples"] = static_cast<double>(us.size());
  state.counters["to_frame_us"] = mean(samples.to_frame_us);
  state.counters["frame_us"] = mean(samples.frame_us);
}

// Args: the loop (0 today's, 1 paced), the input (0 key, 1 mouse), the moment (0 the loop
// waiting, 1 frames still at the pace). An input while frames keep the pace lands anywhere in
// a frame's period, so those take more samples than the ones that wake a sleeping loop.
void BM_InputToPresent(benchmark::State& state) {
  const auto loop = static_cast<Loop>(state.range(0));
  const auto input = static_cast<Input>(state.range(1));
  const auto moment = static_cast<Moment>(state.range(2));
  const int count = moment == Moment::kWaiting ? 24 : 96;
  LauncherPackage pkg("loop-bench");
  use_headless_drivers();
  for (auto _ : state) {
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    auto s = std::make_unique<LauncherState>();
    if (!start_up(*s, pkg.root)) {
      state.SkipWithError(SDL_GetError());
      SDL_Quit();
      break;
    }
    for (int i = 0; i < 5; ++i) frame(*s);  // fonts baked, layouts settled
    Watch watch;
    watch.state = s.get();
    ImGuiContextHook hook{};
    hook.Type = ImGuiContextHookType_NewFramePre;
    hook.Callback = &count_frame;
    hook.UserData = &watch;
    const ImGuiID hook_id = ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
    g_watch = &watch;
    const DrawWatcher before = set_draw_watcher(on_draw_call);

    Samples samples;
    std::thread user([&] { samples = play_user(watch, s->win.window, loop, input, moment, count); });
    loop == Loop::kPaced ? run_frame_loop(*s) : todays_loop(*s);
    user.join();

    set_draw_watcher(before);
    g_watch = nullptr;
    ImGui::RemoveContextHook(ImGui::GetCurrentContext(), hook_id);
    shut_down(*s);
    SDL_Quit();
    if (!samples.error.empty() || samples.us.empty()) {
      state.SkipWithError(samples.error.empty() ? "no samples" : samples.error.c_str());
      break;
    }
    report(state, samples);
  }
}
BENCHMARK(BM_InputToPresent)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"paced", "mouse", "moving"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
