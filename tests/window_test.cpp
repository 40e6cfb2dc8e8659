/*
 * Runs the launcher's whole window through GuiHarness, which draws frames, clicks items and finds
 * them by label, to check where the chrome sits, what its buttons do, when the window may quit and
 * when it comes back, along with the helpers behind fonts, the shade texture, the corner size and
 * the logo. A test that needs a running game starts a real child through the fake interpreter,
 * which waits for a release file; the test writes that file before the package goes away. SDL
 * cannot minimise a window here, so its "not supported" error is how a test sees that a minimise
 * was asked for.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "fake_interpreter.h"
#include "fonts/face_files.h"
#include "gui_harness.h"
#include "models/run/runner.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "shell/frame.h"
#include "shell/window/backdrop.h"
#include "shell/window/desktop.h"
#include "shell/window/shade.h"
#include "shell/window/window.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh package and harness; SetUp runs one frame so that items are laid out
// before a test looks them up or clicks them.
struct WindowFixture : ::testing::Test {
  TempPackage pkg;
  GuiHarness gui{pkg};
  LauncherState& s = gui.state();
  void SetUp() override { gui.frame(); }
};

TEST_F(WindowFixture, ChromeSitsWhereTheDesignPutsIt) {
  struct Expected {
    const char* label;
    ImVec2 min, max;
  } expected[] = {
      {"##min", {1038, 18}, {1078, 52}},   {"##close", {1088, 18}, {1128, 52}},  {"LAUNCHER", {36, 574}, {176, 620}},
      {"OPTIONS", {188, 574}, {328, 620}}, {"CONTROLS", {340, 574}, {480, 620}},
  };
  for (const Expected& e : expected) gui.expect_item_at(e.label, e.min, e.max);
  EXPECT_TRUE(gui.shows("Glimwick 0.7 Beta"));
}

TEST_F(WindowFixture, TabButtonsSwitchTabsAndCancelAKeyCapture) {
  const struct {
    const char* button;
    int tab;
  } steps[] = {
      {"OPTIONS", kTabOptions}, {"CONTROLS", kTabControls}, {"CONTROLS", kTabControls}, {"LAUNCHER", kTabLauncher}};
  for (const auto& step : steps) {
    s.stores.controls.capture = 5;
    gui.click(step.button);
    EXPECT_EQ(s.tab, step.tab) << step.button;
    EXPECT_EQ(s.stores.controls.capture, -1) << step.button;
  }
}

TEST_F(WindowFixture, TheDragStripFollowsTheTab) {
  const struct {
    int tab;
    int height;
  } tabs[] = {{kTabLauncher, 64}, {kTabOptions, 64}, {kTabControls, 12}};
  for (const auto& t : tabs) {
    s.tab = t.tab;
    gui.frame();
    const struct {
      SDL_Point p;
      bool drags;
    } points[] = {
        {{0, 0}, true},    {{500, t.height - 1}, true}, {{500, t.height}, false},
        {{1031, 0}, true}, {{1032, 0}, false},          {{1100, 5}, false},
    };
    // The points sit just inside and just outside the strip's bottom (height - 1 against height)
    // and its right end (x 1031 against 1032), and one lies above the close button, where dragging
    // is off.
    for (const auto& pt : points) {
      EXPECT_EQ(hit_test(s.win.window, &pt.p, nullptr) == SDL_HITTEST_DRAGGABLE, pt.drags)
          << "tab " << t.tab << " at " << pt.p.x << "," << pt.p.y;
    }
  }
}

// A real child that runs until the test creates the file "release" in the package.
platform::Child start_waiting_child(const TempPackage& pkg) {
  // The script waits until the release file exists, so the child lives until the test writes it.
  install_fake_interpreter(pkg, "wait " + platform::utf8_from_path(pkg / "release") + "\n");
  platform::SpawnRequest request;
  request.program = interpreter_path(pkg.root());
  request.argv = {platform::utf8_from_path(request.program)};
  request.working_dir = pkg.root();
  request.log = pkg / "child.log";  // keeps the child off the test's own output streams
  const platform::SpawnResult started = platform::spawn_child(request);
  EXPECT_TRUE(started.child.has_value()) << platform::start_error_text(started.error);
  // If the start fails, the test fails here and a default-constructed Child is returned.
  return started.child.value_or(platform::Child{});
}

TEST_F(WindowFixture, CloseButtonQuitsOnlyWhileNoChildRuns) {
  s.run.child = start_waiting_child(pkg);
  gui.click("##close");
  // While a child runs, close must neither quit nor let go of the child.
  EXPECT_FALSE(s.quit);
  ASSERT_TRUE(s.run.child.has_value());

  pkg.write("release", "");
  // Up to 3000 frames, each followed by a delay of at least 1 ms; the loop ends early once a frame
  // has seen the child end and cleared s.run.child.
  for (int i = 0; i < 3000 && s.run.child; ++i) {
    gui.frame();
    SDL_Delay(1);
  }
  ASSERT_FALSE(s.run.child.has_value());
  gui.click("##close");
  EXPECT_TRUE(s.quit);
}

TEST_F(WindowFixture, TheWindowButtonsWorkOnEveryTab) {
  for (const char* tab : {"OPTIONS", "CONTROLS", "LAUNCHER"}) {
    gui.click(tab);
    gui.frame();
    SDL_ClearError();
    gui.click("##min");
    // Each tab's frame must still draw ##min; SDL's error shows that the click reached it.
    EXPECT_STREQ(SDL_GetError(), "That operation is not supported") << tab;
  }
  gui.click("CONTROLS");
  gui.frame();
  gui.click("##close");
  EXPECT_TRUE(s.quit);
}

// record_window_change appends every call here in order, so that the test can compare the whole
// sequence.
std::vector<std::pair<WindowChange, SDL_Window*>> g_window_changes;
void record_window_change(WindowChange change, SDL_Window* window) { g_window_changes.emplace_back(change, window); }

TEST_F(WindowFixture, MinimiseAndBringBackTellTheWatcherAndTakeNoWindowSafely) {
  g_window_changes.clear();
  const WindowWatcher previous = set_window_watcher(&record_window_change);
  SDL_ClearError();
  minimise_window(nullptr);
  bring_window_back(nullptr);
  // Null windows are still reported to the watcher, but they never reach SDL, so the cleared error
  // stays empty.
  EXPECT_STREQ(SDL_GetError(), "") << "no window: SDL is not asked";
  minimise_window(s.win.window);
  EXPECT_STREQ(SDL_GetError(), "That operation is not supported") << "the dummy driver cannot minimise";
  bring_window_back(s.win.window);
  set_window_watcher(previous);
  // The previous watcher is back in place here, so this minimise must not be recorded and the list
  // stays at four entries.
  minimise_window(s.win.window);  // no longer watched

  const std::vector<std::pair<WindowChange, SDL_Window*>> expected = {
      {WindowChange::kMinimise, nullptr},
      {WindowChange::kBringBack, nullptr},
      {WindowChange::kMinimise, s.win.window},
      {WindowChange::kBringBack, s.win.window},
  };
  EXPECT_EQ(g_window_changes, expected);
}

TEST_F(WindowFixture, ASystemQuitRequestEndsTheLoopEvenWhileAChildRuns) {
  s.run.child = start_waiting_child(pkg);
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  gui.push(e);
  gui.frame();
  EXPECT_TRUE(s.quit);
  // A quit request ends the loop even while the child runs, and the child handle is kept.
  ASSERT_TRUE(s.run.child.has_value());  // shutdown lets go of it; the game keeps running

  // Let the stand-in end before its package goes away.
  pkg.write("release", "");
  std::optional<std::uint32_t> ended;
  for (int i = 0; i < 3000 && !ended; ++i) {
    // poll_child gives a value once the child has ended; the loop allows about three seconds for
    // that.
    ended = platform::poll_child(*s.run.child);
    if (!ended) SDL_Delay(1);
  }
  EXPECT_TRUE(ended.has_value());
  s.run.child.reset();
}

TEST_F(WindowFixture, MinimiseButtonMinimisesTheWindow) {
  // The dummy video driver has no window manager: SDL answers a minimise request with
  // "not supported", which is how the test sees that the button asked for it.
  gui.frame();
  SDL_ClearError();
  gui.click("##min");
  EXPECT_STREQ(SDL_GetError(), "That operation is not supported");
}

// A window manager that unmaps the window when it iconifies it leaves SDL counting the window
// as hidden; a run's end must still bring it back, and must not hide a window that is shown.
TEST_F(WindowFixture, BringingTheWindowBackShowsAWindowTheWindowManagerHid) {
  // Hidden comes first, then shown; the second pass needs the first call to have shown the window,
  // as its assertion checks.
  for (const bool hidden : {true, false}) {
    if (hidden) SDL_HideWindow(s.win.window);
    ASSERT_EQ((SDL_GetWindowFlags(s.win.window) & SDL_WINDOW_HIDDEN) != 0, hidden);
    bring_window_back(s.win.window);
    EXPECT_EQ(SDL_GetWindowFlags(s.win.window) & SDL_WINDOW_HIDDEN, 0u) << "hidden before: " << hidden;
  }
}

TEST_F(WindowFixture, TheWindowComesBackWhenAGameRunEndsWhileItIsHidden) {
  s.run.child = start_waiting_child(pkg);
  // The window is hidden while the child runs, and a frame after the child ends must show it
  // again.
  SDL_HideWindow(s.win.window);
  gui.frame();
  ASSERT_NE(SDL_GetWindowFlags(s.win.window) & SDL_WINDOW_HIDDEN, 0u);

  pkg.write("release", "");
  for (int i = 0; i < 3000 && s.run.child; ++i) {
    gui.frame();
    SDL_Delay(1);
  }
  ASSERT_FALSE(s.run.child.has_value());
  EXPECT_EQ(SDL_GetWindowFlags(s.win.window) & SDL_WINDOW_HIDDEN, 0u);
}

// How many pure white pixels lie on the `length` pixels from (x, y) in steps of (dx, dy), as
// the last frame drew them.
int white_pixels_across(SDL_Renderer* renderer, int x, int y, int dx, int dy, int length) {
  int white = 0;
  for (int i = 0; i < length; ++i, x += dx, y += dy) {
    const SDL_Rect pixel{x, y, 1, 1};
    // Each pixel is read into a 1x1 surface of its own, and a failed read counts as not white.
    SDL_Surface* read = SDL_RenderReadPixels(renderer, &pixel);
    if (!read) continue;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // Only an exact 255, 255, 255 counts, so a pixel blended at a border's edge does not.
    if (SDL_ReadSurfacePixel(read, 0, 0, &r, &g, &b, &a) && r == 255 && g == 255 && b == 255) ++white;
    SDL_DestroySurface(read);
  }
  return white;
}

// The buttons' white borders straddle the buttons' edges, and the child window that holds the
// minimise and close buttons clips what is drawn in it: it must leave room for the borders on
// the outer sides. Every side of both buttons shows as much border as a tab button's side,
// which nothing clips.
TEST_F(WindowFixture, TheWindowButtonsBordersAreWholeOnEverySide) {
  gui.move_mouse(ImVec2(600, 400));  // nothing hovered
  gui.frame(2);
  // Eight pixels centred on an edge: four before it and three past it.
  constexpr int kAcross = 8;  // pixels looked at across an edge, centred on it
  struct Side {
    const char* name;
    int x, y, dx, dy;  // the first pixel of the run and its direction
  };
  // For the LAUNCHER tab (min 36,574, max 176,620), the left run goes from (32, 597) to (39, 597).
  auto sides_of = [](ImVec2 min, ImVec2 max) {
    const int left = static_cast<int>(min.x), top = static_cast<int>(min.y);
    const int right = static_cast<int>(max.x), bottom = static_cast<int>(max.y);
    const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
    return std::vector<Side>{{"left", left - kAcross / 2, mid_y, 1, 0},
                             {"right", right - kAcross / 2, mid_y, 1, 0},
                             {"top", mid_x, top - kAcross / 2, 0, 1},
                             {"bottom", mid_x, bottom - kAcross / 2, 0, 1}};
  };
  const HarnessItem* tab = gui.item("LAUNCHER");
  ASSERT_NE(tab, nullptr);
  const std::vector<Side> tab_sides = sides_of(tab->min, tab->max);
  for (const char* label : {"##min", "##close"}) {
    const HarnessItem* button = gui.item(label);
    ASSERT_NE(button, nullptr);
    const std::vector<Side> sides = sides_of(button->min, button->max);
    for (size_t i = 0; i < sides.size(); ++i) {
      const Side& want = tab_sides[i];
      const Side& got = sides[i];
      // The same side of the tab sets the count each window button must match, so the check holds
      // for any border width of at least 2 pixels.
      const int border = white_pixels_across(s.win.renderer, want.x, want.y, want.dx, want.dy, kAcross);
      EXPECT_GE(border, 2) << "tab button, " << want.name;
      EXPECT_EQ(white_pixels_across(s.win.renderer, got.x, got.y, got.dx, got.dy, kAcross), border)
          << label << ", " << got.name;
    }
  }
  // The buttons themselves stay where they were.
  EXPECT_FLOAT_EQ(gui.item("##min")->min.x, 1038);
  EXPECT_FLOAT_EQ(gui.item("##min")->min.y, 18);
  EXPECT_FLOAT_EQ(gui.item("##close")->max.x, 1128);
  EXPECT_FLOAT_EQ(gui.item("##close")->max.y, 52);
}

TEST_F(WindowFixture, TheGuiUsesTheStylesLook) {
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_EQ(style.FramePadding.x, 12);
  EXPECT_EQ(style.ItemSpacing.y, 9);
  EXPECT_EQ(style.Colors[ImGuiCol_WindowBg].w, 0);
  // A null IniFilename means the library saves no settings file.
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
  EXPECT_NE(s.win.pictures.shade_tex, nullptr);
}

TEST(Fonts, ThePackageFontServesAllThreeFaces) {
  TempPackage pkg;
  GuiHarness gui(pkg);
  EXPECT_NE(gui.state().win.faces.regular, nullptr);
  EXPECT_NE(gui.state().win.faces.bold, nullptr);
  EXPECT_NE(gui.state().win.faces.large, nullptr);
}

TEST(Fonts, WithoutAnyFontFileTheBuiltInFontDrawsEverything) {
  TempPackage pkg(false);
  pkg.write("launcher/DejaVuSans.ttf/not-a-file", "");  // a directory of that name is skipped too
  GuiHarness gui(pkg);
  EXPECT_EQ(gui.state().win.faces.regular, nullptr);
  EXPECT_EQ(gui.state().win.faces.bold, nullptr);
  EXPECT_EQ(gui.state().win.faces.large, nullptr);
  gui.frame(2);
  EXPECT_TRUE(gui.shows("LAUNCHER"));
  // Only the library's built-in font is loaded.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
}

TEST(Fonts, SystemFontsComeFirstWhenWindirIsSet) {
  // Given a Windows directory, each face tries the system's font file first and then the package's
  // DejaVuSans.ttf next to the given path.
  const FontCandidates with = font_candidates("C:/Windows", "/pkg/launcher/DejaVuSans.ttf");
  ASSERT_EQ(with.regular.size(), 2u);
  EXPECT_EQ(with.regular[0], platform::path_from_utf8("C:/Windows") / "Fonts" / "segoeui.ttf");
  EXPECT_EQ(with.bold[0], platform::path_from_utf8("C:/Windows") / "Fonts" / "segoeuib.ttf");
  EXPECT_EQ(with.regular[1], fs::path("/pkg/launcher") / "DejaVuSans.ttf");
  // Without one, the package file is the only regular candidate and the first bold one.
  const FontCandidates without = font_candidates(std::nullopt, "/pkg/launcher/DejaVuSans.ttf");
  ASSERT_EQ(without.regular.size(), 1u);
  EXPECT_EQ(without.bold[0], fs::path("/pkg/launcher") / "DejaVuSans.ttf");
}

TEST(Fonts, TheWindowsDirectoryIsReadFromTheEnvironment) {
  constexpr const char* kVariable = "GLIMWICK_TEST_WINDOWS_DIR";
  const struct {
    const char* value;  // null: unset
    std::optional<fs::path> found;
  } cases[] = {
      {"/some/windows", fs::path("/some/windows")},
      {"", std::nullopt},  // an empty value names no directory
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.value) {
      SDL_setenv_unsafe(kVariable, c.value, 1);
    } else {
      SDL_unsetenv_unsafe(kVariable);
    }
    EXPECT_EQ(platform::environment_path(kVariable), c.found) << (c.value ? c.value : "(unset)");
  }
  // Unset at the end so that the variable does not outlive the test.
  SDL_unsetenv_unsafe(kVariable);
}

TEST(Shade, FadesFromTheBottomLeftCorner) {
  const std::vector<std::uint8_t> px = shade_pixels();
  // 384 by 216 pixels, four bytes each.
  ASSERT_EQ(px.size(), size_t{384 * 216 * 4});
  auto alpha = [&](int row, int col) { return px[(static_cast<size_t>(row) * 384 + col) * 4 + 3]; };
  EXPECT_EQ(alpha(215, 0), 247);
  // On the bottom row, the fade reaches zero by column 323 and stays at zero to the right edge.
  for (int col = 323; col < 384; ++col) EXPECT_EQ(alpha(215, col), 0) << col;
  EXPECT_EQ(alpha(215, 160), 98);  // d = 0.4976: (1 - d)^1.35 x 0.97 x 255 = 97.6
  EXPECT_EQ(alpha(0, 383), 0);
  EXPECT_LT(alpha(0, 0), alpha(215, 0));
  EXPECT_EQ(px[0], 6);
  EXPECT_EQ(px[1], 4);
  EXPECT_EQ(px[2], 12);
}

TEST(Chrome, CornerEllipseScalesWithTheWidth) {
  // The corner grows with the width (1152 gives 28, 1728 gives 42), while 0 and 500 both give 16
  // and 700 gives 17.
  const struct { int width, corner; } cases[] = {{500, 16}, {1152, 28}, {1728, 42}, {0, 16}, {700, 17}};
  for (const auto& c : cases) EXPECT_EQ(platform::corner_ellipse(c.width), c.corner) << c.width;
}

TEST(Chrome, LogoStretchesWithTheOutput) {
  const FRectF design = logo_rect(1152, 648);
  EXPECT_FLOAT_EQ(design.x, 34);
  EXPECT_FLOAT_EQ(design.h, 134.875f);
  // Twice the design output gives twice each checked value: x goes from 34 to 68 and h from
  // 134.875 to 269.75.
  const FRectF twice = logo_rect(2304, 1296);
  EXPECT_FLOAT_EQ(twice.x, 68);
  EXPECT_FLOAT_EQ(twice.y, 44);
  EXPECT_FLOAT_EQ(twice.w, 780);
  EXPECT_FLOAT_EQ(twice.h, 269.75f);
}

}  // namespace
