// The launcher on scaled displays: the scale arithmetic on its own, then the real launcher,
// headless, on displays of 125 %, 150 % and 200 %.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>

#include "fake_interpreter.h"
#include "fonts/faces.h"
#include "gui_harness.h"
#include "pixels.h"
#include "platform/platform.h"
#include "runs.h"
#include "shell/window/scale.h"
#include "shell/window/window.h"
#include "ui/colours.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kScales[] = {1.25f, 1.5f, 2.0f};

TEST(ScaleArithmetic, ReportedScalesThatAreNoScaleCountAsOne) {
  const struct {
    float reported, used;
  } cases[] =
      {
          {1.0f, 1.0f},      {1.25f, 1.25f},     {1.5f, 1.5f}, {2.0f, 2.0f},  {4.0f, 4.0f},
          {0.0f, 1.0f},      {-2.0f, 1.0f},      {kNaN, 1.0f}, {4.01f, 1.0f}, {100.0f, 1.0f},
          {kInfinity, 1.0f}, {-kInfinity, 1.0f}, {0.5f, 1.0f},  // a real scale below 1: the design size is the smallest
      };
  for (const auto& c : cases) EXPECT_EQ(sane_scale(c.reported), c.used) << c.reported;
}

TEST(ScaleArithmetic, TheWindowIsTheDesignTimesTheScaleInWholePixels) {
  const struct {
    float scale;
    PixelSize size;
  } cases[] = {
      {1.0f, {1152, 648}},  {1.25f, {1440, 810}}, {1.5f, {1728, 972}},  {1.75f, {2016, 1134}},
      {2.0f, {2304, 1296}}, {1.1f, {1267, 713}},  {3.0f, {3456, 1944}},
  };
  for (const auto& c : cases) {
    const PixelSize size = window_size_for(c.scale);
    EXPECT_EQ(size.w, c.size.w) << c.scale;
    EXPECT_EQ(size.h, c.size.h) << c.scale;
  }
}

TEST(ScaleArithmetic, TheWindowNeverOutgrowsTheUsableArea) {
  const struct {
    const char* name;
    float reported;
    PixelSize usable;
    float used;
  } cases[] = {
      {"fits", 2.0f, {2560, 1400}, 2.0f},
      {"fits exactly", 2.0f, {2304, 1296}, 2.0f},
      {"width limits", 2.0f, {2000, 1400}, 2000.0f / 1152},
      {"height limits", 2.0f, {2560, 1040}, 1040.0f / 648},
      {"laptop at 150 %", 1.5f, {1366, 728}, 728.0f / 648},
      {"too small even for the design", 2.0f, {1024, 768}, 1.0f},
      {"too small at a scale of 1", 1.0f, {800, 600}, 1.0f},
      {"unknown area", 1.25f, {0, 0}, 1.25f},
      {"bad scale on a large display", kNaN, {3840, 2160}, 1.0f},
      {"absurd scale", 8.0f, {7680, 4320}, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float used = fitting_scale(c.reported, c.usable);
    EXPECT_FLOAT_EQ(used, c.used);
    const PixelSize size = window_size_for(used);
    if (used > 1.0f && c.usable.w > 0) {
      EXPECT_LE(size.w, c.usable.w);
      EXPECT_LE(size.h, c.usable.h);
      // The largest that fits: one side reaches the area's edge, or the display's own scale.
      EXPECT_TRUE(size.w >= c.usable.w - 1 || size.h >= c.usable.h - 1 || used == sane_scale(c.reported));
    }
  }
}

TEST(ScaleArithmetic, TheDragStripAndTheCornersFollowTheScale) {
  const struct {
    float scale;
    int right, strip_64, strip_12, corner;  // window pixels
  } cases[] = {
      {1.0f, 1032, 64, 12, 28},
      {1.25f, 1290, 80, 15, 35},
      {1.5f, 1548, 96, 18, 42},
      {2.0f, 2064, 128, 24, 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const PixelSize window = window_size_for(c.scale);
    for (const auto& [height, strip] : {std::pair{64, c.strip_64}, std::pair{12, c.strip_12}}) {
      const float right = static_cast<float>(c.right), bottom = static_cast<float>(strip);
      EXPECT_TRUE(in_drag_strip(0, 0, window, height));
      EXPECT_TRUE(in_drag_strip(right - 1, bottom - 1, window, height));
      EXPECT_FALSE(in_drag_strip(right, 0, window, height));
      EXPECT_FALSE(in_drag_strip(0, bottom, window, height));
      EXPECT_FALSE(in_drag_strip(static_cast<float>(window.w - 1), 0, window, height));
    }
    EXPECT_EQ(platform::corner_ellipse(window.w), c.corner);
  }
}

TEST(ScaleArithmetic, WindowCoordinatesBecomeDesignUnits) {
  for (float scale : kScales) {
    SCOPED_TRACE(scale);
    const PixelSize window = window_size_for(scale);
    for (float design : {0.0f, 36.0f, 574.5f, 1032.0f, 1151.0f}) {
      EXPECT_FLOAT_EQ(to_design_units(design * scale, window.w, kDesignWidth), design);
      EXPECT_FLOAT_EQ(to_window_units(design, window.w, kDesignWidth), design * scale);
    }
    const ScalePair pixels_per_unit = framebuffer_scale(window);
    EXPECT_FLOAT_EQ(pixels_per_unit.x, scale);
    EXPECT_FLOAT_EQ(pixels_per_unit.y, scale);
  }
  // At the design size nothing moves, not even by a rounding error.
  EXPECT_EQ(to_design_units(100.3f, kDesignWidth, kDesignWidth), 100.3f);
  EXPECT_EQ(framebuffer_scale({0, 0}).x, 1.0f);
}

// The real launcher on a display of the scale under test.
class ScaledLauncher : public ::testing::TestWithParam<float> {
 protected:
  float scale() const { return GetParam(); }
  PixelSize window_size() const {
    PixelSize size;
    SDL_GetWindowSize(s.win.window, &size.w, &size.h);
    return size;
  }
  ImVec2 in_pixels(ImVec2 design) const { return ImVec2(design.x * scale(), design.y * scale()); }
  // The pixel a user clicks to hit the middle of the widget labelled `label`.
  ImVec2 pixel_centre(const char* label) {
    const HarnessItem* it = gui.item(label);
    EXPECT_NE(it, nullptr) << label;
    return it ? in_pixels(it->centre()) : ImVec2(-1, -1);
  }

  TempPackage pkg;
  GuiHarness gui{pkg, HarnessDisplay{GetParam(), {3840, 2160}}};
  LauncherState& s = gui.state();
};

TEST_P(ScaledLauncher, TheWindowGrowsAndTheLayoutStaysInDesignUnits) {
  gui.frame(2);
  EXPECT_EQ(window_size(), window_size_for(scale()));
  PixelSize output;
  ASSERT_TRUE(SDL_GetRenderOutputSize(s.win.renderer, &output.w, &output.h));
  EXPECT_EQ(output, window_size_for(scale()));
  const ImGuiIO& io = ImGui::GetIO();
  EXPECT_EQ(io.DisplaySize.x, kDesignWidth);
  EXPECT_EQ(io.DisplaySize.y, kDesignHeight);
  EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.x, scale());
  EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.y, scale());

  const struct {
    const char* label;
    ImVec2 min, max;
  } expected[] = {
      {"##min", {1038, 18}, {1078, 52}},
      {"##close", {1088, 18}, {1128, 52}},
      {"LAUNCHER", {36, 574}, {176, 620}},
      {"CONTROLS", {340, 574}, {480, 620}},
  };
  for (const auto& e : expected) gui.expect_item_at(e.label, e.min, e.max);
}

TEST_P(ScaledLauncher, TheMouseArrivesInDesignUnits) {
  gui.frame();
  gui.click_window_point(in_pixels(ImVec2(200, 300)));
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 200);
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, 300);

  // A click at a tab button's scaled place hits that button, and nothing else.
  const struct {
    const char* button;
    int tab;
  } clicks[] = {{"OPTIONS", kTabOptions}, {"CONTROLS", kTabControls}, {"LAUNCHER", kTabLauncher}};
  for (const auto& c : clicks) {
    gui.click_window_point(pixel_centre(c.button));
    EXPECT_EQ(s.tab, c.tab) << c.button;
  }
  // The close button's design-unit place taken as pixels lies left of it on a scaled window,
  // on the empty top strip.
  gui.click_window_point(gui.item("##close")->centre());
  EXPECT_FALSE(s.quit);
  gui.click_window_point(pixel_centre("##close"));
  EXPECT_TRUE(s.quit);
}

// The platform backend may tell the GUI where the desktop says the pointer is, in window
// coordinates, as it starts a frame; the frame still goes by where the pointer is in design units.
// Once the pointer has left the window, nothing brings it back.
TEST_P(ScaledLauncher, APointerPlaceInWindowCoordinatesNeverWinsAFrame) {
  gui.frame();
  const ImVec2 centre = gui.item("Browse")->centre();
  const ImVec2 browse(std::floor(centre.x), std::floor(centre.y));  // the library keeps whole units
  gui.move_mouse(browse);
  gui.frame();
  for (int i = 0; i < 3; ++i) {
    // The backend's report of the same place, taken as design units, lies right of and below it.
    ImGui::GetIO().AddMousePosEvent(browse.x * scale(), browse.y * scale());
    gui.frame();
    EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, browse.x);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, browse.y);
    EXPECT_TRUE(ImGui::IsAnyItemHovered());
  }

  SDL_Event left{};
  left.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
  gui.push(left);
  gui.frame(2);
  EXPECT_FALSE(ImGui::IsMousePosValid());
  EXPECT_FALSE(ImGui::IsAnyItemHovered());
}

// An input method opens its candidate window at the text cursor, which SDL takes in window
// coordinates.
TEST_P(ScaledLauncher, TheTextCursorReachesTheInputMethodInWindowCoordinates) {
  gui.frame();
  const HarnessItem* field = gui.item("##game");
  ASSERT_NE(field, nullptr);
  gui.click_window_point(pixel_centre("##game"));
  gui.frame();
  SDL_Rect area{};
  ASSERT_TRUE(SDL_GetTextInputArea(s.win.window, &area, nullptr));
  EXPECT_GE(area.x, static_cast<int>(field->min.x * scale()));
  EXPECT_LE(area.x, static_cast<int>(field->max.x * scale()));
  EXPECT_GE(area.y, static_cast<int>(field->min.y * scale()));
  EXPECT_LE(area.y + area.h, static_cast<int>(field->max.y * scale()) + 1);
  EXPECT_GE(area.h, static_cast<int>(kRegularFontPx * scale()) - 1);
}

TEST_P(ScaledLauncher, PlayAtItsScaledPlaceStartsTheRun) {
  install_fake_interpreter(pkg);
  pkg.write("game/sce_sys/param.sfo", "sfo");
  std::snprintf(s.folder.game_folder.data(), s.folder.game_folder.size(), "%s",
                platform::utf8_from_path(pkg / "game").c_str());
  ScopedLaunchEnvironment environment;
  gui.frame(2);
  gui.click_window_point(pixel_centre("PLAY"));
  EXPECT_TRUE(s.run.child.has_value()) << status_of(s.run);
  EXPECT_TRUE(wait_for_fake_record(pkg).has_value());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (s.run.child && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gui.frame();
  }
  EXPECT_FALSE(s.run.child.has_value());
}

TEST_P(ScaledLauncher, TheWindowDragsByItsScaledStrip) {
  const struct { int tab, strip; } tabs[] = {{kTabLauncher, 64}, {kTabControls, 12}};
  for (const auto& t : tabs) {
    s.tab = t.tab;
    gui.frame();
    const int right = static_cast<int>(std::lround(kDragStripRight * scale()));
    const int bottom = static_cast<int>(std::lround(t.strip * scale()));
    const struct {
      SDL_Point p;
      bool drags;
    } points[] = {{{0, 0}, true},
                  {{right - 1, bottom - 1}, true},
                  {{right, 0}, false},
                  {{10, bottom}, false},
                  {{window_size().w - 1, 0}, false}};
    for (const auto& pt : points) {
      EXPECT_EQ(hit_test(s.win.window, &pt.p, nullptr) == SDL_HITTEST_DRAGGABLE, pt.drags)
          << "tab " << t.tab << " at " << pt.p.x << "," << pt.p.y;
    }
  }
}

// Text is sharp when the font is rasterised for the display: a glyph then has as many texels
// in the font atlas as it covers device pixels, instead of being stretched from the 1x bitmap.
TEST_P(ScaledLauncher, TextIsRasterisedAtTheDisplaysScale) {
  gui.frame(2);
  ASSERT_NE(s.win.faces.regular, nullptr);
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // At the density the frames last drew it with.
  ImFontBaked* used = s.win.faces.regular->GetFontBaked(kRegularFontPx);
  ASSERT_NE(used, nullptr);
  EXPECT_FLOAT_EQ(used->RasterizerDensity, scale());
  const ImFontGlyph* g = used->FindGlyph('G');
  // Rows, not columns: Dear ImGui may oversample small text horizontally.
  const float texels = (g->V1 - g->V0) / atlas->TexUvScale.y;
  const float design_units = g->Y1 - g->Y0;
  EXPECT_NEAR(texels / design_units, scale(), 0.01f);
}

TEST_P(ScaledLauncher, AScaleChangeResizesTheWindowAndKeepsTheLayout) {
  gui.frame();
  ASSERT_EQ(window_size(), window_size_for(scale()));
  // SDL's dummy display reports a scale of 1: the window goes back to the design size.
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED;
  gui.push(e);
  gui.frame(2);
  EXPECT_EQ(window_size(), (PixelSize{kDesignWidth, kDesignHeight}));
  EXPECT_EQ(s.win.scale, 1.0f);
  EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
  const HarnessItem* options = gui.item("OPTIONS");
  ASSERT_NE(options, nullptr);
  EXPECT_FLOAT_EQ(options->min.x, 188);
  EXPECT_FLOAT_EQ(options->min.y, 574);
  gui.click_window_point(options->centre());
  EXPECT_EQ(s.tab, kTabOptions);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledLauncher, ::testing::ValuesIn(kScales),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Percent" + std::to_string(std::lround(info.param * 100));
                         });

TEST(ScaledDisplays, BadReportsAndSmallDisplaysKeepTheDesignSize) {
  const struct {
    const char* name;
    HarnessDisplay display;
  } cases[] = {
      {"NaN", {kNaN, {3840, 2160}}},
      {"zero", {0.0f, {3840, 2160}}},
      {"negative", {-1.5f, {3840, 2160}}},
      {"absurd", {6.0f, {7680, 4320}}},
      {"display smaller than the design", {2.0f, {1024, 600}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempPackage pkg;
    GuiHarness gui(pkg, c.display);
    gui.frame();
    int w = 0, h = 0;
    SDL_GetWindowSize(gui.state().win.window, &w, &h);
    EXPECT_EQ(w, kDesignWidth);
    EXPECT_EQ(h, kDesignHeight);
    EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
    gui.click("OPTIONS");
    EXPECT_EQ(gui.state().tab, kTabOptions);
  }
}

}  // namespace
