// What the frame loop does while nobody can see the window, the layers it draws only once, and
// the large shapes it draws the cheap way.
//
// SDL's headless driver can hide a window but has no window manager to minimise or cover it.
// This program puts its own definitions of a few SDL functions in front of SDL's (ELF only):
// minimising and restoring flip a flag that SDL_GetWindowFlags then reports, as a desktop
// would, and the renderer calls the launcher makes are counted before they are passed on. The
// tests that need none of that (a hidden window, the composed backdrop) run everywhere.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#if defined(__ELF__)
#include <dlfcn.h>
#include <sys/wait.h>
#define GLIMWICK_SDL_STAND_INS 1
#endif

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "launcher/backdrop.h"
#include "launcher/runner.h"
#include "launcher/tabs.h"
#include "platform/platform.h"
#include "ui/blits.h"
#include "ui/colours.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The stand-in desktop and what the launcher asked of the renderer.
struct StandIns {
  SDL_WindowFlags away = 0;  // flags the desktop adds: minimised, hidden or occluded
  int minimise = 0, restore = 0;
  int presents = 0, draws = 0;  // draws: clears, texture copies and geometry
  SDL_Texture* watched = nullptr;          // counted separately below
  int watched_copies = 0, watched_geometry = 0;
  bool refuse_target_textures = false;
};
StandIns g_sdl;

#ifdef GLIMWICK_SDL_STAND_INS
template <typename Fn>
Fn real_sdl(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
#endif

}  // namespace

#ifdef GLIMWICK_SDL_STAND_INS
extern "C" {
bool SDL_MinimizeWindow(SDL_Window*) {
  ++g_sdl.minimise;
  g_sdl.away |= SDL_WINDOW_MINIMIZED;
  return true;
}
bool SDL_RestoreWindow(SDL_Window*) {
  ++g_sdl.restore;
  g_sdl.away &= ~SDL_WINDOW_MINIMIZED;
  return true;
}
SDL_WindowFlags SDL_GetWindowFlags(SDL_Window* window) {
  return real_sdl<SDL_WindowFlags (*)(SDL_Window*)>("SDL_GetWindowFlags")(window) | g_sdl.away;
}
bool SDL_RenderPresent(SDL_Renderer* renderer) {
  ++g_sdl.presents;
  return real_sdl<bool (*)(SDL_Renderer*)>("SDL_RenderPresent")(renderer);
}
bool SDL_RenderClear(SDL_Renderer* renderer) {
  ++g_sdl.draws;
  return real_sdl<bool (*)(SDL_Renderer*)>("SDL_RenderClear")(renderer);
}
bool SDL_RenderTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect* from, const SDL_FRect* to) {
  ++g_sdl.draws;
  if (texture && texture == g_sdl.watched) ++g_sdl.watched_copies;
  return real_sdl<bool (*)(SDL_Renderer*, SDL_Texture*, const SDL_FRect*, const SDL_FRect*)>("SDL_RenderTexture")(
      renderer, texture, from, to);
}
bool SDL_RenderGeometryRaw(SDL_Renderer* renderer, SDL_Texture* texture, const float* xy, int xy_stride,
                           const SDL_FColor* color, int color_stride, const float* uv, int uv_stride, int num_vertices,
                           const void* indices, int num_indices, int size_indices) {
  ++g_sdl.draws;
  if (texture && texture == g_sdl.watched) ++g_sdl.watched_geometry;
  using Fn = bool (*)(SDL_Renderer*, SDL_Texture*, const float*, int, const SDL_FColor*, int, const float*, int, int,
                      const void*, int, int);
  return real_sdl<Fn>("SDL_RenderGeometryRaw")(renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride,
                                              num_vertices, indices, num_indices, size_indices);
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, SDL_PixelFormat format, SDL_TextureAccess access, int w,
                               int h) {
  if (g_sdl.refuse_target_textures && access == SDL_TEXTUREACCESS_TARGET) {
    SDL_SetError("render targets are not supported");
    return nullptr;
  }
  using Fn = SDL_Texture* (*)(SDL_Renderer*, SDL_PixelFormat, SDL_TextureAccess, int, int);
  return real_sdl<Fn>("SDL_CreateTexture")(renderer, format, access, w, h);
}
}
#define REQUIRE_SDL_STAND_INS() (void)0
#else
#define REQUIRE_SDL_STAND_INS() GTEST_SKIP() << "the SDL stand-ins need ELF linking"
#endif

namespace {

// The launcher on a package with the real background picture and a fake interpreter that runs
// until the test creates "release" and then exits with code 3.
class Idle : public ::testing::Test {
 protected:
  Idle() {
    g_sdl = StandIns{};
    fs::copy_file(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR) / "background.png", pkg_ / "launcher" / "background.png");
    install_fake_interpreter(pkg_, "wait " + platform::utf8_from_path(pkg_ / "release") + "\nexit 3\n");
    pkg_.write("game/sce_sys/param.sfo", "sfo");
    pkg_.write("out/QPRD40917/game-folder.txt", platform::utf8_from_path(pkg_ / "game") + "\n");
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame(2);
  }
  ~Idle() override {
    if (s().child) {
      pkg_.write("release", "");
      for (int i = 0; i < 3000 && s().child; ++i) {
        gui_->frame();
        std::this_thread::sleep_for(1ms);
      }
    }
    gui_.reset();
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

#ifdef GLIMWICK_SDL_STAND_INS
// Blocks until the child has ended, leaving it for the launcher's own check to collect.
bool wait_until_ended_without_collecting(const platform::Child& child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child.native), &info, WEXITED | WNOWAIT) == 0;
}
#endif

TEST_F(Idle, AChildThatEndsWhileMinimisedIsNoticedOnTheNextFrame) {
  REQUIRE_SDL_STAND_INS();
#ifdef GLIMWICK_SDL_STAND_INS
  gui().click("PLAY");
  ASSERT_TRUE(s().child) << s().status;
  ASSERT_EQ(g_sdl.minimise, 1);  // the run minimised the window
  EXPECT_FALSE(frames_draw_anything(5));
  ASSERT_TRUE(s().child);

  pkg_.write("release", "");
  ASSERT_TRUE(wait_until_ended_without_collecting(*s().child));
  const int presents = g_sdl.presents;
  gui().frame();
  EXPECT_FALSE(s().child);
  EXPECT_EQ(g_sdl.restore, 1);
  EXPECT_EQ(g_sdl.away, SDL_WindowFlags{0});
  EXPECT_EQ(s().status,
            "The game closed unexpectedly (exit code 0x00000003). Details were saved to the log file; use Options > "
            "Open log folder.");
  // The window came back within that same frame, so the frame drew, message line included.
  EXPECT_EQ(g_sdl.presents, presents + 1);
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000003).")) << gui().texts();
  EXPECT_TRUE(gui().item("PLAY"));
#endif
}

TEST_F(Idle, ATabSwitchJustBeforeMinimisingShowsOnTheFirstVisibleFrame) {
  REQUIRE_SDL_STAND_INS();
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
    SDL_MinimizeWindow(s().window);
    EXPECT_FALSE(frames_draw_anything(4));
    SDL_RestoreWindow(s().window);
    EXPECT_TRUE(frames_draw_anything(1));
    EXPECT_TRUE(gui().shows(sw.body_text)) << gui().texts();
  }
}

TEST_F(Idle, NothingIsBuiltOrDrawnWhileTheWindowIsAway) {
  REQUIRE_SDL_STAND_INS();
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
  REQUIRE_SDL_STAND_INS();
  SDL_MinimizeWindow(s().window);
  SDL_Event quit{};
  quit.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  gui().push(quit);
  EXPECT_FALSE(frames_draw_anything(1));
  EXPECT_TRUE(s().quit);
}

TEST_F(Idle, TheControlsEditorFollowsItsFileWhileMinimised) {
  REQUIRE_SDL_STAND_INS();
  s().tab = kTabControls;
  gui().frame();
  SDL_MinimizeWindow(s().window);
  std::this_thread::sleep_for(20ms);  // a modification time the editor has not seen
  pkg_.write(s().controls.path.lexically_relative(pkg_.root()), "key_l2 = F\n");
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (std::find(s().controls.lines.begin(), s().controls.lines.end(), "key_l2 = F") == s().controls.lines.end() &&
         std::chrono::steady_clock::now() < give_up) {
    EXPECT_FALSE(frames_draw_anything(1));
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(s().controls.lines, std::vector<std::string>{"key_l2 = F"});
}

// The window's pixels as the renderer holds them, read back as RGBA bytes.
std::vector<std::uint8_t> read_output(SDL_Renderer* renderer) {
  std::vector<std::uint8_t> bytes;
  SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
  if (!read) {
    ADD_FAILURE() << "SDL_RenderReadPixels: " << SDL_GetError();
    return bytes;
  }
  SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
  SDL_DestroySurface(read);
  if (!rgba) return bytes;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    bytes.insert(bytes.end(), row, row + static_cast<size_t>(rgba->w) * 4);
  }
  SDL_DestroySurface(rgba);
  return bytes;
}

int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  int largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

void paint(SDL_Renderer* renderer, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SDL_SetRenderDrawColor(renderer, r, g, b, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
}

TEST_F(Idle, AHiddenWindowKeepsItsLastPicture) {
  paint(s().renderer, 255, 0, 255);
  const std::vector<std::uint8_t> marked = read_output(s().renderer);
  ASSERT_FALSE(marked.empty());

  ASSERT_TRUE(SDL_HideWindow(s().window));
  gui().frame(3);
  EXPECT_EQ(read_output(s().renderer), marked);

  ASSERT_TRUE(SDL_ShowWindow(s().window));
  gui().frame();
  EXPECT_NE(read_output(s().renderer), marked);
  EXPECT_TRUE(gui().shows("GAME FOLDER"));
}

// The output after the composed backdrop, and after both layers drawn one by one.
struct BackdropPictures {
  std::vector<std::uint8_t> composed, layered;
};
BackdropPictures draw_backdrop_both_ways(LauncherState& s) {
  int w = 0, h = 0;
  EXPECT_TRUE(SDL_GetRenderOutputSize(s.renderer, &w, &h));
  BackdropPictures pictures;
  paint(s.renderer, 255, 0, 255);
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop(s, w, h);
  pictures.composed = read_output(s.renderer);
  paint(s.renderer, 255, 0, 255);
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop_layers(s, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  pictures.layered = read_output(s.renderer);
  return pictures;
}

TEST_F(Idle, TheComposedBackdropLooksLikeItsTwoLayersAtEveryOutputSize) {
  ASSERT_TRUE(s().background_tex);
  ASSERT_TRUE(s().shade_tex);
  const struct {
    int w, h;
  } sizes[] = {{1152, 648}, {1728, 972}, {640, 360}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    ASSERT_TRUE(SDL_SetWindowSize(s().window, size.w, size.h));
    gui().frame();
    const BackdropPictures pictures = draw_backdrop_both_ways(s());
    ASSERT_EQ(pictures.composed.size(), static_cast<size_t>(size.w) * size.h * 4);
    ASSERT_NE(s().backdrop.texture, nullptr);
    EXPECT_EQ(s().backdrop.width, size.w);
    EXPECT_EQ(s().backdrop.height, size.h);
    EXPECT_LE(largest_difference(pictures.composed, pictures.layered), 1);
    // Neither is the marker nor the bare clear colour: the pictures are really there.
    EXPECT_NE(pictures.composed[0], 255);
    EXPECT_NE(pictures.composed, std::vector<std::uint8_t>(pictures.composed.size(), pictures.composed[0]));
  }
}

TEST_F(Idle, WithoutRenderTargetsBothLayersAreDrawnEveryFrame) {
  REQUIRE_SDL_STAND_INS();
  forget_backdrop(s().backdrop);
  g_sdl.refuse_target_textures = true;
  g_sdl.watched = s().shade_tex;
  gui().frame(2);
  EXPECT_EQ(s().backdrop.texture, nullptr);
  EXPECT_EQ(g_sdl.watched_copies, 2);  // once a frame, straight onto the window
  const BackdropPictures pictures = draw_backdrop_both_ways(s());
  EXPECT_EQ(pictures.composed, pictures.layered);
}

TEST_F(Idle, TheBackdropIsComposedOnceAndAgainAfterTheRendererLostItsTargets) {
  REQUIRE_SDL_STAND_INS();
  g_sdl.watched = s().shade_tex;
  gui().frame(5);
  EXPECT_EQ(g_sdl.watched_copies, 0);  // composed before these frames
  SDL_Event reset{};
  reset.type = SDL_EVENT_RENDER_TARGETS_RESET;
  SDL_PushEvent(&reset);
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 1);  // composed again, once
  EXPECT_NE(s().backdrop.texture, nullptr);
}

TEST_F(Idle, TheControllerPictureIsDrawnAsOneCopy) {
  REQUIRE_SDL_STAND_INS();
  ASSERT_TRUE(s().controller_tex);
  s().tab = kTabControls;
  gui().frame();
  g_sdl.watched = s().controller_tex;
  gui().frame(3);
  EXPECT_EQ(g_sdl.watched_copies, 3);
  EXPECT_EQ(g_sdl.watched_geometry, 0);
}

// One GUI frame of a bare window whose draw list `content` fills, drawn over the backdrop; the
// output read back.
std::vector<std::uint8_t> draw_alone(LauncherState& s, const std::function<void(ImDrawList*)>& content) {
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1152, 648));
  ImGui::Begin("##shapes", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  content(ImGui::GetWindowDrawList());
  ImGui::End();
  ImGui::Render();
  int w = 0, h = 0;
  SDL_GetRenderOutputSize(s.renderer, &w, &h);
  clear_to_backdrop_colour(s.renderer);
  draw_backdrop(s, w, h);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), s.renderer);
  return read_output(s.renderer);
}

TEST_F(Idle, ACopiedPictureLooksLikeDearImGuisImageInItsPlaceAndClip) {
  ASSERT_TRUE(s().controller_tex);
  const ImTextureID id = static_cast<ImTextureID>(reinterpret_cast<std::uintptr_t>(s().controller_tex));
  const ImVec2 lo(100, 50), hi(782, 510);
  // Clipped on two sides, with something drawn over part of it afterwards.
  auto scene = [&](const std::function<void(ImDrawList*)>& picture) {
    return [&, picture](ImDrawList* draw) {
      draw->PushClipRect(ImVec2(150, 80), ImVec2(700, 640), true);
      picture(draw);
      draw->AddRectFilled(ImVec2(600, 300), ImVec2(900, 600), IM_COL32(200, 40, 90, 180), 9.0f);
      draw->PopClipRect();
    };
  };
  const auto without = draw_alone(s(), scene([](ImDrawList*) {}));
  const auto image = draw_alone(s(), scene([&](ImDrawList* draw) { draw->AddImage(id, lo, hi); }));
  const auto copy = draw_alone(s(), scene([&](ImDrawList* draw) { add_texture_copy(draw, s().controller_tex, lo, hi); }));
  EXPECT_NE(image, without);
  EXPECT_LE(largest_difference(copy, image), 1);
}

TEST_F(Idle, ARoundedFillInPiecesLooksLikeDearImGuisOwn) {
  const ImU32 dim = ImGui::ColorConvertFloat4ToU32(kDim);
  const struct {
    const char* name;
    ImVec2 lo, hi;
    float rounding;
  } rects[] = {
      {"the CONTROLS panel", {28, 24}, {1124, 550}, 12},
      {"a caption", {300, 200}, {352, 228}, 6},
      {"smaller than two corners", {100, 100}, {120, 130}, 12},
      {"a square corner", {500, 300}, {700, 420}, 0},
  };
  for (const auto& r : rects) {
    SCOPED_TRACE(r.name);
    const auto own = draw_alone(s(), [&](ImDrawList* draw) {
      draw->AddRectFilled(r.lo, r.hi, dim, r.rounding, ImDrawFlags_RoundCornersAll);
    });
    const auto pieces = draw_alone(s(), [&](ImDrawList* draw) { fill_rounded_rect(draw, r.lo, r.hi, dim, r.rounding); });
    const auto without = draw_alone(s(), [](ImDrawList*) {});
    EXPECT_NE(own, without);
    EXPECT_LE(largest_difference(pieces, own), 1);
  }
}

}  // namespace
