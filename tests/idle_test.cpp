// What the frame loop does while nobody can see the window, the layers it draws only once, and
// the pictures it shows again instead of drawing them anew.
//
// SDL's headless driver can hide a window but has no window manager to minimise or cover it.
// The launcher's own seams stand in for one: a stand-in desktop adds the flags a minimised or
// covered window would have, and minimising and restoring (seen by the window watcher) set and
// clear the minimised flag. The draw watcher counts what each frame asks of the renderer, and
// the backdrop can be told to fail composing as a renderer without render targets does.
//
// Two tests run the real frame loop, sleeps and all, to see that a game run's end reaches a
// loop that sleeps: through the waiter on the child, or without one through the frame-paced look.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "models/loop/pacing.h"
#include "models/loop/wake.h"
#include "models/run/runner.h"
#include "pixels.h"
#include "platform/platform.h"
#include "runs.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/frame.h"
#include "shell/window/backdrop.h"
#include "shell/window/desktop.h"
#include "shell/window/kept_frame.h"
#include "shell/window/render_target.h"
#include "shell/window/window.h"
#include "ui/colours.h"
#include "ui/command_lists.h"
#include "ui/draw_watch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The stand-in desktop and what the launcher asked of the renderer.
struct StandIns {
  SDL_WindowFlags away = 0;  // flags the desktop adds: minimised, hidden or occluded
  int minimise = 0, restore = 0;
  int presents = 0, draws = 0;     // draws: clears, texture copies and geometry
  int geometry = 0;                // batches of GUI triangles, any texture
  SDL_Texture* watched = nullptr;  // counted separately below
  int watched_copies = 0, watched_geometry = 0;
};
StandIns g_sdl;

void desktop_sees_window_change(WindowChange change, SDL_Window*) {
  if (change == WindowChange::kMinimise) {
    ++g_sdl.minimise;
    g_sdl.away |= SDL_WINDOW_MINIMIZED;
  } else {
    ++g_sdl.restore;
    g_sdl.away &= ~SDL_WINDOW_MINIMIZED;
  }
}

SDL_WindowFlags desktop_flags(SDL_Window*) { return g_sdl.away; }

void count_draw_call(DrawCall call, SDL_Texture* texture) {
  if (call == DrawCall::kPresented) return;  // the same present, once it returned
  if (call == DrawCall::kPresent) {
    ++g_sdl.presents;
    return;
  }
  ++g_sdl.draws;
  if (call == DrawCall::kGeometry) ++g_sdl.geometry;
  if (!texture || texture != g_sdl.watched) return;
  if (call == DrawCall::kCopy) ++g_sdl.watched_copies;
  if (call == DrawCall::kGeometry) ++g_sdl.watched_geometry;
}

}  // namespace

namespace {

// The launcher on a package with the real background picture and logo, and a fake interpreter
// that runs until the test creates "release" and then exits with code 3.
class Idle : public ::testing::Test {
 protected:
  Idle() {
    g_sdl = StandIns{};
    set_window_watcher(desktop_sees_window_change);
    set_desktop_flags(desktop_flags);
    set_draw_watcher(count_draw_call);
    for (const char* picture : {"background.png", "logo.png"}) {
      fs::copy_file(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR) / picture, pkg_ / "launcher" / picture);
    }
    install_waiting_game(pkg_, 3);
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame(2);
  }
  ~Idle() override {
    if (s().run.child) {
      release_run(pkg_);
      for (int i = 0; i < 3000 && s().run.child; ++i) {
        gui_->frame();
        std::this_thread::sleep_for(1ms);
      }
    }
    gui_.reset();
    refuse_render_targets(false);
    set_draw_watcher(nullptr);
    set_desktop_flags(nullptr);
    set_window_watcher(nullptr);
  }

  GuiHarness& gui() { return *gui_; }
  LauncherState& s() { return gui_->state(); }

  // Runs `count` frames and tells whether any of them built a GUI or touched the renderer.
  bool frames_draw_anything(int count) {
    const int presents = g_sdl.presents, draws = g_sdl.draws, gui_frames = ImGui::GetFrameCount();
    gui().frame(count);
    return g_sdl.presents != presents || g_sdl.draws != draws || ImGui::GetFrameCount() != gui_frames;
  }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
};

// Blocks until the child has ended, leaving it for the launcher's own check to collect.
bool wait_until_ended_without_collecting(const platform::Child& child) {
#ifdef _WIN32
  return WaitForSingleObject(reinterpret_cast<HANDLE>(child.native), INFINITE) == WAIT_OBJECT_0;
#else
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child.native), &info, WEXITED | WNOWAIT) == 0;
#endif
}

TEST_F(Idle, AChildThatEndsWhileMinimisedIsNoticedOnTheNextFrame) {
  gui().click("PLAY");
  ASSERT_TRUE(s().run.child) << status_of(s().run);
  ASSERT_EQ(g_sdl.minimise, 1);  // the run minimised the window
  EXPECT_FALSE(frames_draw_anything(5));
  ASSERT_TRUE(s().run.child);

  release_run(pkg_);
  ASSERT_TRUE(wait_until_ended_without_collecting(*s().run.child));
  const int presents = g_sdl.presents;
  gui().frame();
  EXPECT_FALSE(s().run.child);
  EXPECT_EQ(g_sdl.restore, 1);
  EXPECT_EQ(g_sdl.away, SDL_WindowFlags{0});
  // The window came back within that same frame, so the frame drew.
  EXPECT_EQ(g_sdl.presents, presents + 1);
  // The next frame has the disk's look at the log, and the line.
  gui().frame();
  EXPECT_EQ(status_of(s().run),
            "The game closed unexpectedly (exit code 0x00000003). Details were saved to the log file.");
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000003).")) << gui().texts();
  EXPECT_TRUE(gui().item("PLAY"));
}

// The real frame loop on the test's thread, with a helper thread in the user's place. Both
// write down what happens, in order; the tests read the order, never how long anything took.
class LoopLog {
 public:
  void note(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(what);
    noted_.notify_all();
  }
  bool wait_for(const std::string& what, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return noted_.wait_for(lock, limit,
                           [&] { return std::find(entries_.begin(), entries_.end(), what) != entries_.end(); });
  }
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable noted_;
  std::vector<std::string> entries_;
};

LoopLog* g_loop_log = nullptr;
// Every frame asks the desktop about the window, seen or not: the count of those questions
// tells the helper thread whether the loop runs frames or sleeps.
std::atomic<long> g_desktop_questions{0};

SDL_WindowFlags counted_desktop_flags(SDL_Window* window) {
  g_desktop_questions.fetch_add(1);
  return desktop_flags(window);
}

void logged_window_change(WindowChange change, SDL_Window* window) {
  desktop_sees_window_change(change, window);
  if (change == WindowChange::kBringBack && g_loop_log) g_loop_log->note("window brought back");
}

// Whether the loop asked the desktop nothing for `quiet` on end, within `limit`.
bool wait_until_loop_sleeps(std::chrono::nanoseconds quiet, std::chrono::seconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  long seen = g_desktop_questions.load();
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
    const long now = g_desktop_questions.load();
    if (now != seen) {
      seen = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

// Whether the loop asked the desktop `questions` more times within `limit`: it runs frames.
bool wait_until_loop_runs_frames(long questions, std::chrono::seconds limit) {
  const long from = g_desktop_questions.load();
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (g_desktop_questions.load() - from < questions) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Runs run_frame_loop until `user` (on a thread of its own) has done its part and pushed a
// quit, and returns what both noted.
template <typename User>
std::vector<std::string> run_real_loop(LauncherState& s, User&& user) {
  LoopLog log;
  g_loop_log = &log;
  set_window_watcher(logged_window_change);
  set_desktop_flags(counted_desktop_flags);
  std::thread helper([&] {
    user(log);
    log.note("quit pushed");
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
  });
  run_frame_loop(s);
  helper.join();
  set_desktop_flags(desktop_flags);
  set_window_watcher(desktop_sees_window_change);
  g_loop_log = nullptr;
  return log.entries();
}

TEST_F(Idle, TheChildsEndWakesTheRealLoopWhereNoDeadlineWould) {
  gui().click("PLAY");
  ASSERT_TRUE(s().run.child) << status_of(s().run);
  ASSERT_TRUE(s().run.child_watched);
  const std::vector<std::string> happened = run_real_loop(s(), [&](LoopLog& log) {
    // Quiet for longer than any deadline lets the loop sleep: it waits for an event alone,
    // and only the waiter's can bring the window back before the quit.
    if (wait_until_loop_sleeps(std::chrono::nanoseconds(kLongestSleepNs) + 500ms, 30s)) log.note("loop asleep");
    log.note("run released");
    release_run(pkg_);
    log.wait_for("window brought back", 30s);
  });
  EXPECT_EQ(happened, (std::vector<std::string>{"loop asleep", "run released", "window brought back", "quit pushed"}));
  EXPECT_FALSE(s().run.child);
  EXPECT_EQ(g_sdl.restore, 1);
}

TEST_F(Idle, WithoutAWaiterTheRealLoopNoticesTheChildsEndByItsFramePacedLook) {
  gui().click("PLAY");
  ASSERT_TRUE(s().run.child) << status_of(s().run);
  // As when no waiter could be started: the launcher knows of none, and the end of the one
  // PLAY started wakes nothing.
  s().run.child_watched = false;
  stop_waking();
  const std::vector<std::string> happened = run_real_loop(s(), [&](LoopLog& log) {
    if (wait_until_loop_runs_frames(40, 30s)) log.note("loop looks at the child");
    log.note("run released");
    release_run(pkg_);
    log.wait_for("window brought back", 30s);
  });
  start_waking();
  EXPECT_EQ(happened, (std::vector<std::string>{"loop looks at the child", "run released", "window brought back",
                                                "quit pushed"}));
  EXPECT_FALSE(s().run.child);
  EXPECT_EQ(g_sdl.restore, 1);
}

TEST_F(Idle, ATabSwitchJustBeforeMinimisingShowsOnTheFirstVisibleFrame) {
  const struct {
    const char* button;
    int tab;
    const char* body_text;  // shown only by that tab's body
  } switches[] = {
      {"OPTIONS", kTabOptions, "Frame rate limit"},
      {"CONTROLS", kTabControls, "Click a label, then press a key."},
      {"LAUNCHER", kTabLauncher, "GAME FOLDER"},
  };
  for (const auto& sw : switches) {
    SCOPED_TRACE(sw.button);
    gui().click(sw.button);  // the release frame switches; the new body is due on the next one
    ASSERT_EQ(s().tab, sw.tab);
    EXPECT_FALSE(gui().shows(sw.body_text));
    minimise_window(s().win.window);
    EXPECT_FALSE(frames_draw_anything(4));
    bring_window_back(s().win.window);
    EXPECT_TRUE(frames_draw_anything(1));
    EXPECT_TRUE(gui().shows(sw.body_text)) << gui().texts();
  }
}

TEST_F(Idle, NothingIsBuiltOrDrawnWhileTheWindowIsAway) {
  const struct {
    const char* state;
    SDL_WindowFlags flags;
  } away[] = {
      {"minimised", SDL_WINDOW_MINIMIZED},
      {"hidden", SDL_WINDOW_HIDDEN},
      {"covered", SDL_WINDOW_OCCLUDED},
      {"minimised and hidden", SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN},
  };
  for (int tab : {kTabLauncher, kTabOptions, kTabControls}) {
    s().tab = tab;
    for (const auto& a : away) {
      SCOPED_TRACE(std::string(a.state) + ", tab " + std::to_string(tab));
      g_sdl.away = a.flags;
      EXPECT_FALSE(frames_draw_anything(3));
      g_sdl.away = 0;
      EXPECT_TRUE(frames_draw_anything(1));
    }
  }
}

TEST_F(Idle, AQuitRequestWhileMinimisedStillEndsTheLoop) {
  minimise_window(s().win.window);
  SDL_Event quit{};
  quit.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  gui().push(quit);
  EXPECT_FALSE(frames_draw_anything(1));
  EXPECT_TRUE(s().quit);
}

TEST_F(Idle, TheControlsEditorFollowsItsFileWhileMinimised) {
  s().tab = kTabControls;
  gui().frame();
  minimise_window(s().win.window);
  std::this_thread::sleep_for(20ms);  // a modification time the editor has not seen
  pkg_.write(s().stores.controls.store.path.lexically_relative(pkg_.root()), "key_l2 = F\n");
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (std::find(s().stores.controls.store.lines.begin(), s().stores.controls.store.lines.end(), "key_l2 = F") ==
             s().stores.controls.store.lines.end() &&
         std::chrono::steady_clock::now() < give_up) {
    EXPECT_FALSE(frames_draw_anything(1));
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(s().stores.controls.store.lines, std::vector<std::string>{"key_l2 = F"});
}

void paint(SDL_Renderer* renderer, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SDL_SetRenderDrawColor(renderer, r, g, b, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
}

TEST_F(Idle, AHiddenWindowKeepsItsLastPicture) {
  paint(s().win.renderer, 255, 0, 255);
  const std::vector<std::uint8_t> marked = read_output(s().win.renderer);
  ASSERT_FALSE(marked.empty());

  ASSERT_TRUE(SDL_HideWindow(s().win.window));
  gui().frame(3);
  EXPECT_EQ(read_output(s().win.renderer), marked);

  ASSERT_TRUE(SDL_ShowWindow(s().win.window));
  gui().frame();
  EXPECT_NE(read_output(s().win.renderer), marked);
  EXPECT_TRUE(gui().shows("GAME FOLDER"));
}

// The output after the composed backdrop, and after its layers drawn one by one; each over a
// marker colour the backdrop must cover.
struct BackdropPictures {
  std::vector<std::uint8_t> composed, layered;
};
BackdropPictures draw_backdrop_both_ways(LauncherState& s, BackdropScene scene) {
  int w = 0, h = 0;
  EXPECT_TRUE(SDL_GetRenderOutputSize(s.win.renderer, &w, &h));
  BackdropPictures pictures;
  paint(s.win.renderer, 255, 0, 255);
  draw_backdrop(s.win.renderer, s.win.pictures, s.win.backdrop, w, h, scene);
  pictures.composed = read_output(s.win.renderer);
  paint(s.win.renderer, 255, 0, 255);
  clear_to_backdrop_colour(s.win.renderer);
  draw_backdrop_layers(s.win.renderer, s.win.pictures, static_cast<float>(w), static_cast<float>(h), scene);
  pictures.layered = read_output(s.win.renderer);
  return pictures;
}

TEST_F(Idle, TheComposedBackdropLooksLikeItsLayersAtEveryOutputSizeInEveryScene) {
  ASSERT_TRUE(s().win.pictures.background_tex);
  ASSERT_TRUE(s().win.pictures.shade_tex);
  ASSERT_TRUE(s().win.pictures.logo_tex);
  ASSERT_TRUE(s().win.pictures.controller_tex);
  const struct { int w, h; } sizes[] = {{1152, 648}, {1728, 972}, {640, 360}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    ASSERT_TRUE(SDL_SetWindowSize(s().win.window, size.w, size.h));
    gui().frame();
    const BackdropPictures home = draw_backdrop_both_ways(s(), BackdropScene::kHome);
    const BackdropPictures controls = draw_backdrop_both_ways(s(), BackdropScene::kControls);
    for (const BackdropPictures* pictures : {&home, &controls}) {
      ASSERT_EQ(pictures->composed.size(), static_cast<size_t>(size.w) * size.h * 4);
      EXPECT_LE(largest_difference(pictures->composed, pictures->layered), 1);
      // Neither is the marker nor the bare clear colour: the pictures are really there.
      EXPECT_NE(pictures->composed[0], 255);
      EXPECT_NE(pictures->composed, std::vector<std::uint8_t>(pictures->composed.size(), pictures->composed[0]));
    }
    EXPECT_NE(home.composed, controls.composed);
    ASSERT_NE(s().win.backdrop.composed.texture, nullptr);
    EXPECT_EQ(s().win.backdrop.composed.width, size.w);
    EXPECT_EQ(s().win.backdrop.composed.height, size.h);
  }
}

TEST_F(Idle, WithoutRenderTargetsEveryFrameDrawsBothLayersAndTheGui) {
  forget_backdrop(s().win.backdrop);
  forget_kept_frame(s().win.kept_frame);
  refuse_render_targets(true);
  g_sdl.watched = s().win.pictures.shade_tex;
  for (int i = 1; i <= 3; ++i) {
    const int geometry = g_sdl.geometry;
    gui().frame();
    EXPECT_EQ(g_sdl.watched_copies, i);  // once a frame, straight onto the window
    EXPECT_GT(g_sdl.geometry, geometry);
  }
  EXPECT_EQ(s().win.backdrop.composed.texture, nullptr);
  EXPECT_EQ(s().win.kept_frame.target.texture, nullptr);
  EXPECT_TRUE(gui().shows("GAME FOLDER"));
  for (BackdropScene scene : {BackdropScene::kHome, BackdropScene::kControls}) {
    const BackdropPictures pictures = draw_backdrop_both_ways(s(), scene);
    EXPECT_EQ(pictures.composed, pictures.layered);
  }
}

TEST_F(Idle, TheBackdropIsComposedOnceForEachSceneAndAgainAfterTheRendererLostItsTargets) {
  g_sdl.watched = s().win.pictures.shade_tex;
  gui().frame(5);
  EXPECT_EQ(g_sdl.watched_copies, 0);  // composed before these frames
  s().tab = kTabControls;              // the panel and the controller picture instead of the logo
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 1);
  s().tab = kTabOptions;
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 2);
  s().tab = kTabLauncher;  // the logo again, as on OPTIONS
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 2);

  g_sdl.watched_copies = 0;
  SDL_Event reset{};
  reset.type = SDL_EVENT_RENDER_TARGETS_RESET;
  SDL_PushEvent(&reset);
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 1);  // composed again, once
  EXPECT_NE(s().win.backdrop.composed.texture, nullptr);
  EXPECT_NE(s().win.kept_frame.target.texture, nullptr);  // the frame was drawn anew and kept again
}

// What the next frame shows when it draws straight onto the window, as it does when the
// renderer cannot keep a picture at the output's size. The frame after it keeps one again.
std::vector<std::uint8_t> next_frame_drawn_straight(GuiHarness& gui) {
  LauncherState& s = gui.state();
  forget_kept_frame(s.win.kept_frame);
  SDL_GetRenderOutputSize(s.win.renderer, &s.win.kept_frame.target.failed_width,
                          &s.win.kept_frame.target.failed_height);
  gui.frame();
  s.win.kept_frame.target.failed_width = s.win.kept_frame.target.failed_height = 0;
  return read_output(s.win.renderer);
}

TEST_F(Idle, AFrameThatChangesNothingPresentsNothingUntilTheSystemAsksForTheWindow) {
  for (int tab : {kTabLauncher, kTabOptions, kTabControls}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    s().tab = tab;
    gui().frame(2);
    ASSERT_NE(s().win.kept_frame.target.texture, nullptr);
    const int draws = g_sdl.draws, geometry = g_sdl.geometry, presents = g_sdl.presents;
    g_sdl.watched = s().win.kept_frame.target.texture;
    g_sdl.watched_copies = 0;
    gui().frame(3);
    EXPECT_EQ(g_sdl.geometry, geometry);
    EXPECT_EQ(g_sdl.draws, draws);  // the window keeps its picture
    EXPECT_EQ(g_sdl.presents, presents);

    // Each of the system's requests to draw the window anew shows the kept picture once.
    for (const SDL_EventType request : {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_RESTORED,
                                        SDL_EVENT_WINDOW_DISPLAY_CHANGED, SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED}) {
      SDL_Event event{};
      event.type = request;
      gui().push(event);
      const int copies = g_sdl.watched_copies, shown = g_sdl.presents;
      gui().frame(2);
      EXPECT_EQ(g_sdl.watched_copies, copies + 1) << request;
      EXPECT_EQ(g_sdl.presents, shown + 1) << request;
      EXPECT_EQ(g_sdl.geometry, geometry) << request;
    }
    const std::vector<std::uint8_t> shown = read_output(s().win.renderer);
    EXPECT_EQ(shown, next_frame_drawn_straight(gui()));
  }
}

TEST_F(Idle, EveryChangeIsDrawnAnewAndLooksAsIfDrawnStraightOntoTheWindow) {
  const struct {
    const char* change;
    std::function<void(GuiHarness&)> make;
  } changes[] = {
      {"the mouse over PLAY", [](GuiHarness& g) { g.move_mouse(g.item("PLAY")->centre()); }},
      {"the mouse away again", [](GuiHarness& g) { g.move_mouse(ImVec2(700, 600)); }},
      {"a message line", [](GuiHarness& g) { g.state().run.outcome = failed_run(); }},
      {"letters never drawn before",
       [](GuiHarness& g) {
         std::snprintf(g.state().folder.game_folder.data(), kGameFolderBytes, "%s",
                       "D:/Spiele/\xc3\x9c"
                       "bung \xc2\xa7");
       }},
      {"another tab, without the logo", [](GuiHarness& g) { g.state().tab = kTabControls; }},
      {"a larger window", [](GuiHarness& g) { SDL_SetWindowSize(g.state().win.window, 1728, 972); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    gui().frame(2);
    const std::vector<std::uint8_t> before = read_output(s().win.renderer);
    const int geometry = g_sdl.geometry;
    c.make(gui());
    gui().frame();
    EXPECT_GT(g_sdl.geometry, geometry);
    EXPECT_NE(read_output(s().win.renderer), before);
    gui().frame(2);  // a new tab's layout settles in its second frame
    const std::vector<std::uint8_t> settled = read_output(s().win.renderer);
    const int settled_geometry = g_sdl.geometry;
    gui().frame();
    EXPECT_EQ(g_sdl.geometry, settled_geometry);  // shown from the kept picture
    EXPECT_EQ(read_output(s().win.renderer), settled);
    EXPECT_EQ(settled, next_frame_drawn_straight(gui()));
  }
}

// What one command of a draw data draws: its list's state for it and the vertices of its
// triangles, in order.
struct DrawnCommand {
  ImVec4 clip;
  ImTextureID texture;
  ImDrawCallback callback;
  void* callback_data;
  std::vector<std::tuple<float, float, float, float, ImU32>> triangles;  // position, uv, colour
};
bool operator==(const DrawnCommand& a, const DrawnCommand& b) {
  return a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.z == b.clip.z && a.clip.w == b.clip.w &&
         a.texture == b.texture && a.callback == b.callback && a.callback_data == b.callback_data &&
         a.triangles == b.triangles;
}
std::vector<DrawnCommand> drawn_commands(const ImDrawData& data) {
  std::vector<DrawnCommand> drawn;
  for (const ImDrawList* list : data.CmdLists) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
      if (!command.UserCallback && command.ElemCount == 0) continue;
      DrawnCommand d{command.ClipRect, command.TexRef._TexID, command.UserCallback, command.UserCallbackData, {}};
      for (unsigned i = 0; i < command.ElemCount; ++i) {
        const ImDrawIdx index = list->IdxBuffer[static_cast<int>(command.IdxOffset + i)];
        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(command.VtxOffset + index)];
        d.triangles.emplace_back(v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col);
      }
      drawn.push_back(d);
    }
  }
  return drawn;
}

// Each list of the split holds one command and only the vertices it uses.
void expect_one_command_and_its_own_vertices(const ImDrawData& split) {
  for (const ImDrawList* list : split.CmdLists) {
    ASSERT_EQ(list->CmdBuffer.Size, 1);
    if (list->CmdBuffer[0].UserCallback) continue;
    std::vector<bool> used(static_cast<std::size_t>(list->VtxBuffer.Size));
    for (const ImDrawIdx index : list->IdxBuffer) used.at(index) = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
  }
}

void noop_callback(const ImDrawList*, const ImDrawCmd*) {}

TEST_F(Idle, OneListPerCommandDrawsTheSameCommandsWithOnlyTheirOwnVertices) {
  CommandLists split;
  for (int tab : {kTabLauncher, kTabOptions, kTabControls}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    s().tab = tab;
    gui().frame(2);
    const ImDrawData& whole = *ImGui::GetDrawData();
    const ImDrawData& parts = split.split(whole);
    EXPECT_EQ(drawn_commands(parts), drawn_commands(whole));
    EXPECT_GT(parts.CmdLists.Size, whole.CmdLists.Size);
    EXPECT_EQ(parts.TotalIdxCount, whole.TotalIdxCount);
    EXPECT_EQ(parts.FramebufferScale.x, whole.FramebufferScale.x);
    EXPECT_EQ(parts.Textures, whole.Textures);
    expect_one_command_and_its_own_vertices(parts);
  }

  // A list with a second command past a vertex offset, a callback between them, and an empty
  // command, as Dear ImGui leaves at the end of a list.
  ImDrawList list(nullptr);
  for (int i = 0; i < 9; ++i) {
    list.VtxBuffer.push_back(
        ImDrawVert{ImVec2(float(i), float(i * i)), ImVec2(0.1f * i, 0), IM_COL32(i, 0, 255 - i, 255)});
  }
  for (ImDrawIdx index : {2, 3, 4, 4, 3, 2, 0, 1, 3}) list.IdxBuffer.push_back(index);
  ImDrawCmd first, callback, second, empty;
  first.ElemCount = 6;
  callback.UserCallback = noop_callback;
  callback.UserCallbackData = &list;
  second.VtxOffset = 5;
  second.IdxOffset = 6;
  second.ElemCount = 3;
  empty.IdxOffset = 9;
  for (const ImDrawCmd& command : {first, callback, second, empty}) list.CmdBuffer.push_back(command);
  ImDrawData made;
  made.CmdLists.push_back(&list);
  const ImDrawData& parts = split.split(made);
  EXPECT_EQ(parts.CmdLists.Size, 3);
  EXPECT_EQ(drawn_commands(parts), drawn_commands(made));
  expect_one_command_and_its_own_vertices(parts);
}

// The next frame is drawn anew, not shown again from the kept picture of the frame before.
void draw_next_frame_anew(LauncherState& s) { s.win.kept_frame.drawn_from.clear(); }

TEST_F(Idle, TheControllerPictureIsDrawnAsOneCopyAndThenKept) {
  ASSERT_TRUE(s().win.pictures.controller_tex);
  g_sdl.watched = s().win.pictures.controller_tex;
  s().tab = kTabControls;
  gui().frame();
  EXPECT_EQ(g_sdl.watched_copies, 1);
  for (int i = 0; i < 3; ++i) {
    draw_next_frame_anew(s());
    gui().frame();
  }
  EXPECT_EQ(g_sdl.watched_copies, 1) << "frames drawn anew copy the backdrop the picture was composed into";
  EXPECT_EQ(g_sdl.watched_geometry, 0);
  // A renderer that lost its textures lost the composed backdrop too: the next frame composes it
  // again, with the picture.
  SDL_Event reset{};
  reset.type = SDL_EVENT_RENDER_DEVICE_RESET;
  SDL_PushEvent(&reset);
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 2);
  EXPECT_EQ(g_sdl.watched_geometry, 0);
  EXPECT_NE(s().win.backdrop.composed.texture, nullptr);
}

// One GUI frame of a bare window whose draw list `content` fills, drawn over the home backdrop
// without the logo (the background and the shade); the output read back.
std::vector<std::uint8_t> draw_alone(LauncherState& s, const std::function<void(ImDrawList*)>& content) {
  begin_backend_frame(s.win);
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1152, 648));
  ImGui::Begin("##shapes", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  content(ImGui::GetWindowDrawList());
  ImGui::End();
  ImGui::Render();
  int w = 0, h = 0;
  SDL_GetRenderOutputSize(s.win.renderer, &w, &h);
  SDL_Texture* logo = std::exchange(s.win.pictures.logo_tex, nullptr);
  forget_backdrop(s.win.backdrop);
  draw_backdrop(s.win.renderer, s.win.pictures, s.win.backdrop, w, h, BackdropScene::kHome);
  s.win.pictures.logo_tex = logo;
  forget_backdrop(s.win.backdrop);
  render_gui(s.win);
  return read_output(s.win.renderer);
}

// The CONTROLS panel and the controller picture, composed into the backdrop, look as the tab's
// own window would draw them with Dear ImGui: the panel's rounded face over the content area,
// clipped to it, and the picture as an image on it.
TEST_F(Idle, TheComposedControlsPanelLooksLikeDearImGuisOwnShapes) {
  ASSERT_TRUE(s().win.pictures.controller_tex);
  const ImTextureID picture =
      static_cast<ImTextureID>(reinterpret_cast<std::uintptr_t>(s().win.pictures.controller_tex));
  for (const float scale : {1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    apply_display_scale(s().win, scale, PixelSize{3840, 2160});
    gui().frame();
    const auto own = draw_alone(s(), [&](ImDrawList* draw) {
      draw->PushClipRect(ImVec2(20, 16), ImVec2(1132, 558));
      draw->AddRectFilled(ImVec2(20, 16), ImVec2(1132, 558), ImGui::ColorConvertFloat4ToU32(kDim), 12.0f);
      draw->AddImage(picture, ImVec2(32, 26), ImVec2(32 + 1100 * 0.62f, 26 + 742 * 0.62f));
      draw->PopClipRect();
    });
    const auto without = draw_alone(s(), [](ImDrawList*) {});
    int w = 0, h = 0;
    ASSERT_TRUE(SDL_GetRenderOutputSize(s().win.renderer, &w, &h));
    draw_backdrop(s().win.renderer, s().win.pictures, s().win.backdrop, w, h, BackdropScene::kControls);
    const auto composed = read_output(s().win.renderer);
    EXPECT_NE(own, without);
    EXPECT_LE(largest_difference(composed, own), 1);
  }
}

}  // namespace
