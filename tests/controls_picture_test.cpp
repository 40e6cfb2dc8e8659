// The CONTROLS tab's picture side drawn from its kept pictures looks the same as drawn whole:
// at rest, with a caption hovered, waiting for a key or showing a new key, at every scale.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/tables.h"
#include "gui_harness.h"
#include "launcher/kept_frame.h"
#include "pixels.h"
#include "temp_package.h"
#include "ui/blits.h"
#include "ui/draw_watch.h"

namespace fs = std::filesystem;

namespace {

// Where the caption of binding `name` sits, in design units (see controls_tab_test.cpp).
ImVec2 caption_centre(const char* name) {
  for (const KavriControls::Hotspot& spot : KavriControls::kHotspots) {
    if (std::string(spot.binding) == name) return ImVec2(32 + spot.x * 0.62f, 26 + spot.y * 0.62f);
  }
  ADD_FAILURE() << "no caption for " << name;
  return ImVec2(-1, -1);
}

int binding_index(const char* name) {
  for (int i = 0; i < KavriControls::kBindingCount; ++i) {
    if (std::string(KavriControls::kBindings[i].name) == name) return i;
  }
  ADD_FAILURE() << "no binding " << name;
  return -1;
}

// Copies of the controller picture and of the kept picture with captions the frames asked the
// renderer for.
struct CopyCount {
  SDL_Texture* picture = nullptr;
  SDL_Texture* captioned = nullptr;
  int picture_copies = 0, captioned_copies = 0;
};
CopyCount g_counted;
void count_copies(DrawCall call, SDL_Texture* texture) {
  if (call != DrawCall::kCopy || !texture) return;
  if (texture == g_counted.picture) ++g_counted.picture_copies;
  if (texture == g_counted.captioned) ++g_counted.captioned_copies;
}

constexpr ImVec2 kNowhere{700, 600};  // over no widget

// How the captions look in the frame compared.
struct Case {
  const char* name;
  const char* hovered;   // the caption under the mouse, or null
  const char* waiting;   // the binding waiting for a key, or null
  const char* rebound;   // a binding given another key since the pictures were kept, or null
};
constexpr Case kCases[] = {
    {"all at rest", nullptr, nullptr, nullptr},
    {"one hovered", "l2", nullptr, nullptr},
    {"one waiting, another hovered", "triangle", "options", nullptr},
    {"the waiting one hovered", "touchpad_right", "touchpad_right", nullptr},
    {"one showing a new key", nullptr, nullptr, "r1"},
    {"the new key's caption hovered", "square", nullptr, "square"},
};

class PictureSide : public ::testing::TestWithParam<float> {
 protected:
  PictureSide() {
    fs::copy_file(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR) / "background.png", pkg_.root() / "launcher" / "background.png");
  }
  ~PictureSide() override { set_draw_watcher(nullptr); }
  TempPackage pkg_;
};

TEST_P(PictureSide, DrawnFromItsKeptPicturesLooksAsDrawnWhole) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GuiHarness gui(pkg_, HarnessDisplay{GetParam()});
    LauncherState& s = gui.state();
    ASSERT_TRUE(s.controller_tex);
    KavriControls::PictureLayers& layers = s.controls.layers;
    gui.frame();
    gui.click("CONTROLS");
    gui.move_mouse(kNowhere);
    gui.frame(3);  // one frame keeps the face and picture, the next the captions at rest
    ASSERT_TRUE(layers.bare.texture);
    ASSERT_TRUE(layers.captioned.texture);

    if (c.rebound) s.controls.Set(std::string("key_") + c.rebound, "Keypad 5", false);
    if (c.waiting) s.controls.capture = binding_index(c.waiting);
    if (c.hovered) gui.move_mouse(caption_centre(c.hovered));
    gui.frame(2);  // a caption with a new key at rest is kept anew in the first
    g_counted = CopyCount{s.controller_tex, layers.captioned.texture};
    set_draw_watcher(count_copies);
    redraw_next_frame(s.kept_frame);  // drawn anew, not shown again from the frame before
    gui.frame();
    EXPECT_EQ(g_counted.picture_copies, 0);
    EXPECT_EQ(g_counted.captioned_copies, 1) << "drawn from the kept pictures";
    const std::vector<std::uint8_t> kept = read_output(s.renderer);

    // Without kept pictures the frame draws everything.
    forget_kept_pixels(layers.bare);
    layers.scene = {};
    gui.frame();
    EXPECT_EQ(g_counted.picture_copies, 1) << "the picture was drawn";
    const std::vector<std::uint8_t> whole = read_output(s.renderer);
    set_draw_watcher(nullptr);

    ASSERT_FALSE(kept.empty());
    EXPECT_LE(largest_difference(kept, whole), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureSide, ::testing::Values(1.0f, 1.25f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Percent" + std::to_string(std::lround(info.param * 100));
                         });

}  // namespace
