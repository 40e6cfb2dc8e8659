// The launcher without a mouse: a game controller (SDL's virtual gamepads stand in for real ones)
// and the keyboard reach every control, show where the focus is, switch tabs, and never act on
// a button held while a game run ends.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "models/pads/controllers.h"
#include "models/pads/input_gate.h"
#include "platform/platform.h"
#include "shell/window/window.h"
#include "temp_package.h"
#include "virtual_pad.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(Controllers, AStickCountsAsPushedFarOutAndAsLetGoOnlyWellBack) {
  const struct {
    int value, sign;
    bool was_pushed, pushed;
  } cases[] = {
      {0, +1, false, false},
      {kStickPushed - 1, +1, false, false},
      {kStickPushed, +1, false, true},
      {-kStickPushed, -1, false, true},
      {kStickPushed, -1, false, false},  // the other way
      {kStickReleased, +1, true, true},
      {kStickReleased - 1, +1, true, false},
      {-32768, -1, true, true},
      {32767, +1, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stick_pushed(c.value, c.sign, c.was_pushed), c.pushed)
        << c.value << " towards " << c.sign << (c.was_pushed ? " (pushed before)" : "");
  }
}

TEST(InputGate, OpensOnlyAfterAQuietTimeWithTheFocusAndNothingHeld) {
  constexpr std::int64_t kMs = 1'000'000;
  InputGate gate;
  EXPECT_TRUE(gate.open());
  gate.close(0);
  gate.update(true, false, 100 * kMs);
  EXPECT_FALSE(gate.open()) << "not quiet for long enough";
  gate.key_seen(120 * kMs);  // a held key repeating
  gate.update(true, false, 200 * kMs);
  EXPECT_FALSE(gate.open());
  gate.update(true, true, 300 * kMs);  // a pad button held
  gate.update(true, false, 400 * kMs);
  EXPECT_FALSE(gate.open());
  gate.update(false, false, 600 * kMs);  // no focus yet
  EXPECT_FALSE(gate.open());
  gate.update(true, false, 749 * kMs);
  EXPECT_FALSE(gate.open());
  gate.update(true, false, 750 * kMs);
  EXPECT_TRUE(gate.open());
  gate.key_seen(800 * kMs);  // keys count again
  gate.update(true, true, 800 * kMs);
  EXPECT_TRUE(gate.open());
}

// The launcher on a package with a game folder and a stand-in interpreter that runs until the
// test releases it.
class NoMouse : public ::testing::Test {
 protected:
  NoMouse() {
    install_waiting_game(pkg_, 0);
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame(3);  // the folder's answer comes in the second frame; the focus lands in the third
  }
  ~NoMouse() override {
    if (s().run.child) end_run();
  }

  GuiHarness& gui() { return *gui_; }
  LauncherState& s() { return gui_->state(); }

  // With `pad` just plugged in, R1 shows the OPTIONS tab; true when the focus lands on its
  // first control.
  bool show_options_with(VirtualPad& pad) {
    gui().frame(2);
    tap(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    gui().frame();
    return s().tab == kTabOptions && focused() == "##display_mode";
  }
  void tap(VirtualPad& pad, SDL_GamepadButton button) {
    pad.set(button, true);
    gui().frame();
    pad.set(button, false);
    gui().frame();
  }
  // The label of the widget that has the keyboard and pad focus, as the last frame drew it.
  std::string focused() const {
    for (const HarnessItem& it : gui_->items()) {
      // A label that changes with the language carries its id after "###": the label it shows.
      if (it.id == GImGui->NavId) return it.label.substr(0, it.label.find("###"));
    }
    return "<none>";
  }
  void end_run() {
    release_run(pkg_);
    for (int i = 0; i < 3000 && s().run.child; ++i) {
      gui().frame();
      std::this_thread::sleep_for(1ms);
    }
    fs::remove(pkg_ / "release");  // the next run waits again
    clear_fake_record(pkg_);
  }
  // Frames for a while longer than the quiet time after a run, holding whatever is held.
  void frames_for(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
      gui().frame();
      std::this_thread::sleep_for(5ms);
    }
  }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
};

constexpr const char* kPlayStationHint = "Cross: select \xC2\xB7 Circle: back \xC2\xB7 L1/R1: tabs";

TEST_F(NoMouse, AHotPluggedPadShowsItsHintAndItsSouthButtonStartsTheGame) {
  EXPECT_FALSE(gui().shows("select")) << "no pad, no hint";
  auto pad = std::make_unique<VirtualPad>();
  ASSERT_TRUE(pad->attached());
  gui().frame(2);
  EXPECT_TRUE(gui().shows(kPlayStationHint)) << gui().texts();
  EXPECT_EQ(focused(), "PLAY") << "the focus starts on PLAY";

  tap(*pad, SDL_GAMEPAD_BUTTON_SOUTH);
  ASSERT_TRUE(s().run.child.has_value()) << "Cross on PLAY starts the game";
  ASSERT_TRUE(wait_for_fake_record(pkg_).has_value());

  // While the game runs the launcher takes nothing from the pad.
  tap(*pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
  EXPECT_EQ(s().tab, kTabLauncher);
  end_run();

  pad->unplug();
  gui().frame(2);
  EXPECT_FALSE(gui().shows("select")) << gui().texts();
  EXPECT_EQ(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_HasGamepad, 0);
}

TEST_F(NoMouse, AnXboxPadIsToldInItsOwnButtonNames) {
  VirtualPad pad(VirtualPad::kXboxOne);
  gui().frame(2);
  EXPECT_TRUE(gui().shows("A: select \xC2\xB7 B: back \xC2\xB7 LB/RB: tabs")) << gui().texts();
}

TEST_F(NoMouse, AButtonHeldOrAKeyPressedAsTheRunEndsDoesNothing) {
  VirtualPad pad;
  gui().frame(2);
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  ASSERT_TRUE(s().run.child.has_value());
  ASSERT_TRUE(wait_for_fake_record(pkg_).has_value());
  clear_fake_record(pkg_);

  // Cross goes down in the game and stays down while the launcher comes back.
  pad.set(SDL_GAMEPAD_BUTTON_SOUTH, true);
  end_run();
  frames_for(300ms);
  EXPECT_FALSE(s().run.child.has_value()) << "the held button started the game again";
  EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_GamepadFaceDown));
  pad.set(SDL_GAMEPAD_BUTTON_SOUTH, false);
  gui().frame();

  // A key press as the window comes back is taken for one made in the game.
  gui().key(SDL_SCANCODE_RETURN);
  gui().frame(2);
  EXPECT_FALSE(s().run.child.has_value()) << "a key pressed as the window came back started the game";

  // Once all is quiet, the next press counts.
  frames_for(300ms);
  EXPECT_EQ(focused(), "PLAY");
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  EXPECT_TRUE(s().run.child.has_value());
}

TEST_F(NoMouse, TheShouldersSwitchTabsBothWaysAndWrap) {
  VirtualPad pad;
  gui().frame(2);
  const struct {
    SDL_GamepadButton button;
    int tab;
    const char* first_control;
  } presses[] = {
      {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, kTabOptions, "##display_mode"},
      {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, kTabControls, "##cap"},
      {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, kTabLauncher, "PLAY"},
      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, kTabControls, "##cap"},
      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, kTabOptions, "##display_mode"},
  };
  for (const auto& p : presses) {
    tap(pad, p.button);
    gui().frame();
    EXPECT_EQ(s().tab, p.tab);
    EXPECT_EQ(focused(), p.first_control) << "tab " << p.tab;
  }
  // A shoulder also ends a key capture, as a tab button does.
  s().tab = kTabControls;
  s().stores.controls.capture = 3;
  tap(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
  EXPECT_EQ(s().stores.controls.capture, -1);
}

TEST_F(NoMouse, OptionsComboAndCheckboxWorkWithThePad) {
  VirtualPad pad;
  ASSERT_TRUE(show_options_with(pad));

  // The east button closes an open list and changes nothing.
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  gui().frame();
  ASSERT_NE(gui().item("Borderless"), nullptr) << "Cross opens the list";
  tap(pad, SDL_GAMEPAD_BUTTON_EAST);
  gui().frame();
  EXPECT_EQ(gui().item("Borderless"), nullptr) << "Circle closes it";
  EXPECT_FALSE(pkg_.exists("out/QPRD40917/kavri.ini"));
  EXPECT_EQ(focused(), "##display_mode") << "and the focus stays on the combo";

  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  gui().frame();
  tap(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  gui().frame();
  gui().frames_until_saved();  // a quick second change waits for the store's pace
  EXPECT_EQ(pkg_.read("out/QPRD40917/kavri.ini"), lines_of({"display_mode=borderless"}));

  // Down twice: the frame rate limit, then the FPS counter's box.
  tap(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
  tap(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
  ASSERT_EQ(focused(), "##show_fps");
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  gui().frames_until_saved();
  EXPECT_EQ(pkg_.read("out/QPRD40917/kavri.ini"), lines_of({"display_mode=borderless", "show_fps=1"}));
}

TEST_F(NoMouse, TheSharpeningSliderMovesWithThePad) {
  VirtualPad pad;
  ASSERT_TRUE(show_options_with(pad));
  for (int i = 0; i < 30 && focused() != "##sharpening"; ++i) tap(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
  ASSERT_EQ(focused(), "##sharpening");
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);  // takes hold of the slider
  for (int i = 0; i < 3; ++i) tap(pad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);  // and lets go
  gui().frames_until_saved();          // each step changes two settings: one write a frame
  EXPECT_EQ(pkg_.read("out/QPRD40917/kavri.ini"), lines_of({"sharpness=0.03", "sharpen=1"}));
  EXPECT_EQ(focused(), "##sharpening");
}

TEST_F(NoMouse, APadStartsAKeyCaptureAndItsEastButtonCancelsIt) {
  VirtualPad pad;
  gui().frame(2);
  tap(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);  // CONTROLS, wrapping to the left
  gui().frame();
  ASSERT_EQ(focused(), "##cap");
  tap(pad, SDL_GAMEPAD_BUTTON_SOUTH);
  EXPECT_EQ(s().stores.controls.capture, 14) << "L2's caption, first in reading order, waits for a key";
  s().stores.controls.status = "an earlier message";
  tap(pad, SDL_GAMEPAD_BUTTON_EAST);
  EXPECT_EQ(s().stores.controls.capture, -1);
  EXPECT_EQ(s().stores.controls.status, "");
  gui().frame();
  EXPECT_EQ(focused(), "##cap") << "cancelling keeps the focus where it was";

  // The key that follows is no longer taken for a binding.
  gui().key(SDL_SCANCODE_T);
  gui().frame();
  EXPECT_FALSE(pkg_.exists("out/QPRD40917/kavri_mouse.ini"));
}

TEST_F(NoMouse, UnpluggingAPadMidNavigationLeavesNothingHeld) {
  auto pad = std::make_unique<VirtualPad>();
  gui().frame(2);
  pad->set(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true);
  gui().frame(2);
  EXPECT_TRUE(ImGui::IsKeyDown(ImGuiKey_GamepadDpadDown));
  pad.reset();
  gui().frame(2);
  EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_GamepadDpadDown));
  EXPECT_FALSE(gui().shows("select"));
  // Another pad plugged in later drives the launcher as the first did.
  VirtualPad again;
  gui().frame(2);
  tap(again, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
  EXPECT_EQ(s().tab, kTabOptions);
}

TEST_F(NoMouse, TwoPadsAtOnceAndAnOddOneDoNoHarm) {
  VirtualPad first, second, odd(VirtualPad::kOdd);
  gui().frame(2);
  // Both shoulders held on two pads at once: one step each way, which cancel out.
  first.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
  second.set(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true);
  gui().frame(3);
  EXPECT_EQ(s().tab, kTabLauncher);
  first.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
  second.set(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false);
  gui().frame();
  // The same button on two pads is one press.
  first.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
  gui().frame();
  second.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
  gui().frame();
  EXPECT_EQ(s().tab, kTabOptions);
  first.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
  second.set(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
  gui().frame();

  // The odd pad's buttons reach nothing they should not; its stick still moves the focus.
  for (int b = 0; b < SDL_GAMEPAD_BUTTON_COUNT; ++b) tap(odd, static_cast<SDL_GamepadButton>(b));
  EXPECT_EQ(s().tab, kTabOptions);
  EXPECT_FALSE(s().run.child.has_value());
  EXPECT_EQ(GImGui->NavWindowingTarget, nullptr) << "the library's window switcher never starts";
}

TEST_F(NoMouse, AStickRestingNearItsDeadZoneMovesNothing) {
  VirtualPad pad;
  ASSERT_TRUE(show_options_with(pad));
  for (Sint16 drift : {9000, 15500, 12000, 15900, 11500, 15000}) {
    pad.set(SDL_GAMEPAD_AXIS_LEFTY, drift);
    gui().frame();
  }
  EXPECT_EQ(focused(), "##display_mode");
  // Pushed down for real it moves one row, and resting near its dead zone afterwards keeps it
  // from flickering into moves of its own.
  pad.set(SDL_GAMEPAD_AXIS_LEFTY, 30000);
  gui().frame();
  for (Sint16 drift : {14000, 12000, 15000, 11500}) {
    pad.set(SDL_GAMEPAD_AXIS_LEFTY, drift);
    gui().frame();
  }
  pad.set(SDL_GAMEPAD_AXIS_LEFTY, 0);
  gui().frame(2);
  EXPECT_EQ(focused(), "##fps_limit");
}

TEST_F(NoMouse, TabReachesEveryControlInReadingOrderAndEnterStartsTheGame) {
  ASSERT_EQ(focused(), "PLAY");
  gui().key(SDL_SCANCODE_TAB);  // the first press shows where the focus is
  gui().frame(2);
  EXPECT_EQ(focused(), "PLAY");
  EXPECT_TRUE(GImGui->NavCursorVisible);
  const std::vector<std::string> cycle = {
      "Install Volume Keys...", "LAUNCHER", "OPTIONS", "CONTROLS", "##min", "##close", "##game", "Browse", "PLAY"};
  for (const std::string& next : cycle) {
    gui().key(SDL_SCANCODE_TAB);
    gui().frame(2);
    EXPECT_EQ(focused(), next);
  }
  gui().key(SDL_SCANCODE_RETURN);
  gui().frame();
  EXPECT_TRUE(s().run.child.has_value()) << "Enter on PLAY starts the game";
}

TEST_F(NoMouse, SpaceStartsTheGameRightAway) {
  gui().key(SDL_SCANCODE_SPACE);
  gui().frame();
  EXPECT_TRUE(s().run.child.has_value());
}

TEST_F(NoMouse, CtrlTabSwitchesTabsAndTheLibrarysWindowSwitcherNeverShows) {
  gui().key(SDL_SCANCODE_TAB, false, SDL_KMOD_LCTRL);
  gui().frame(2);
  EXPECT_EQ(s().tab, kTabOptions);
  EXPECT_EQ(focused(), "##display_mode");
  gui().key(SDL_SCANCODE_TAB, false, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT);
  gui().frame(2);
  EXPECT_EQ(s().tab, kTabLauncher);
  gui().key(SDL_SCANCODE_TAB, false, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT);
  gui().frame(2);
  EXPECT_EQ(s().tab, kTabControls);
  EXPECT_EQ(GImGui->NavWindowingTarget, nullptr);
  EXPECT_FALSE(gui().shows("(Untitled)")) << gui().texts();
}

TEST_F(NoMouse, TheFocusShowsAfterKeysAndPadsAndHidesOnceTheMouseMoves) {
  VirtualPad pad;
  gui().frame(2);
  EXPECT_FALSE(GImGui->NavCursorVisible) << "nothing pressed yet";
  gui().key(SDL_SCANCODE_DOWN);
  gui().frame(2);
  EXPECT_TRUE(GImGui->NavCursorVisible);
  gui().move_mouse(ImVec2(700, 300));
  gui().frame(2);
  EXPECT_FALSE(GImGui->NavCursorVisible);
  tap(pad, SDL_GAMEPAD_BUTTON_DPAD_UP);
  EXPECT_TRUE(GImGui->NavCursorVisible);
  gui().move_mouse(ImVec2(710, 300));
  gui().frame(2);
  EXPECT_FALSE(GImGui->NavCursorVisible);
}

// On the CONTROLS tab the window buttons lie over the content area: the list beside the picture
// keeps clear of them, scroll bar included, and every point of them belongs to them.
TEST_F(NoMouse, NoPartOfTheSideListLiesUnderTheWindowButtons) {
  s().tab = kTabControls;
  gui().frame(3);  // the scroll bar comes in once the list has measured itself
  const ImRect buttons(ImVec2(1036, 16), ImVec2(1130, 54));  // with their 2-unit borders
  const ImGuiWindow* list = nullptr;
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (std::string(window->Name).find("/##ctl_list_") != std::string::npos) list = window;
  }
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->ScrollbarY) << "the list scrolls";
  EXPECT_FALSE(list->OuterRectClipped.Overlaps(buttons));
  EXPECT_FALSE(list->Rect().Overlaps(buttons));
  for (const char* button : {"##min", "##close"}) {
    const HarnessItem* it = gui().item(button);
    ASSERT_NE(it, nullptr);
    for (float x = it->min.x; x < it->max.x; x += 3) {
      for (float y = it->min.y; y < it->max.y; y += 3) {
        gui().move_mouse(ImVec2(x, y));
        gui().frame();
        ASSERT_EQ(GImGui->HoveredId, it->id) << button << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
