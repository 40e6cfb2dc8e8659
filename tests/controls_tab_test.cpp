// The CONTROLS tab as a user drives it: captions on the controller picture, the list with the
// mouse section, groups and weapon slots, the resets, and the plain list without the picture.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gui_harness.h"
#include "models/bindings/tables.h"
#include "platform/platform.h"
#include "screens/controls/layout.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

const fs::path kMouseFile = fs::path("out") / "QPRD40917" / "kavri_mouse.ini";

using KavriControls::Hotspot;
using KavriControls::kHotspots;

// The content area starts at (20, 16); the picture 12 right and 10 down from it, drawn at 0.62
// of its 1100 x 742 design space.
ImVec2 caption_centre(const Hotspot& spot) { return ImVec2(32 + spot.x * 0.62f, 26 + spot.y * 0.62f); }

// The caption of the binding named `binding`; fails the test when the picture has none.
ImVec2 caption_centre(const char* binding) {
  for (const Hotspot& spot : kHotspots) {
    if (std::string(spot.binding) == binding) return caption_centre(spot);
  }
  ADD_FAILURE() << "no caption for " << binding;
  return ImVec2(-1, -1);
}

// Where widgets can be clicked: the list beside the picture, or the whole content area.
struct Area {
  float top, bottom;
  ImVec2 wheel_at;  // a point inside it for the mouse wheel
};
constexpr Area kSideList{56, 550, {745, 300}};  // below the window buttons
constexpr Area kWholeTab{16, 558, {30, 300}};

// The list beside the picture, as the last frame laid it out.
const ImGuiWindow* side_list() {
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (std::string_view(window->Name).find("/##ctl_list_") != std::string_view::npos) return window;
  }
  return nullptr;
}

// A launcher on a fresh package, showing the CONTROLS tab, with or without the picture.
struct ControlsTab {
  TempPackage pkg;
  std::unique_ptr<GuiHarness> gui;

  explicit ControlsTab(const std::string& file = {}, bool picture = true) {
    if (!file.empty()) pkg.write(kMouseFile, file);
    gui = std::make_unique<GuiHarness>(pkg);
    LauncherState& s = gui->state();
    // Any texture stands in for the controller picture; SDL_Quit releases it.
    s.win.pictures.controller_tex =
        picture ? SDL_CreateTexture(s.win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 8) : nullptr;
    gui->frame();
    gui->click("CONTROLS");
    gui->frame();
  }
  // The mouse settings file once the store wrote what it held back.
  std::string file() {
    gui->frames_until_saved();
    return pkg.read(kMouseFile);
  }
  KavriControls::Panel& panel() { return gui->state().stores.controls; }

  std::vector<HarnessItem> all(const std::string& label) const {
    std::vector<HarnessItem> found;
    for (const HarnessItem& it : gui->items()) {
      if (it.label == label) found.push_back(it);
    }
    return found;
  }

  // Scrolls with the mouse wheel until the n-th widget labelled `label` lies wholly in `area`.
  bool reveal(const std::string& label, size_t n, const Area& area) {
    for (int attempt = 0; attempt < 80; ++attempt) {
      const std::vector<HarnessItem> found = all(label);
      if (found.size() <= n) return false;
      const HarnessItem& it = found[n];
      if (it.min.y >= area.top && it.max.y <= area.bottom) return true;
      gui->wheel(area.wheel_at, it.min.y < area.top ? 4.0f : -4.0f);  // about 340 pixels, less than either area
      gui->frame(2);
    }
    return false;
  }

  void click_nth(const std::string& label, size_t n, const Area& area) {
    ASSERT_TRUE(reveal(label, n, area)) << label << " #" << n;
    gui->click(all(label)[n].centre());
    gui->frame();  // a click is taken after its frame drew the widget
  }

  // Opens the n-th combo box labelled `combo` and picks `choice` from its list.
  void pick(const std::string& combo, size_t n, const std::string& choice, const Area& area = kSideList) {
    click_nth(combo, n, area);  // a new popup is measured in its first frame and placed in the next
    ASSERT_NE(gui->item(choice), nullptr) << "the list of " << combo << " is not open";
    gui->click(choice);
    gui->frame();
  }

  // The line drawn right after the first line that starts with `head`.
  std::string line_after(const std::string& head) const {
    std::istringstream in(gui->texts());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(head, 0) == 0) return std::getline(in, line) ? line : "";
    }
    return "<no line " + head + ">";
  }
};

constexpr int kL2 = 14, kR2 = 15, kOptions = 18;

TEST(ControlsTab, ClickingACaptionAndPressingAKeyRebindsIt) {
  ControlsTab tab;
  tab.gui->click(caption_centre("l2"));  // L2
  EXPECT_EQ(tab.panel().capture, kL2);
  tab.gui->frame();  // the click is taken after the tooltip of its frame was drawn
  EXPECT_TRUE(tab.gui->shows("L2: press the new key (Esc cancels, Delete unbinds)")) << tab.gui->texts();

  tab.gui->key(SDL_SCANCODE_T);
  tab.gui->frame();
  EXPECT_EQ(tab.file(), nl("key_l2=T\n"));
  EXPECT_EQ(tab.panel().capture, -1);
  EXPECT_TRUE(tab.gui->shows("L2: T")) << tab.gui->texts();
}

TEST(ControlsTab, ClickingCaptionsStartsMovesAndEndsTheWait) {
  ControlsTab tab;
  const ImVec2 l2 = caption_centre("l2"), r2 = caption_centre("r2");
  tab.gui->click(l2);
  EXPECT_EQ(tab.panel().capture, kL2);
  tab.gui->click(l2);
  EXPECT_EQ(tab.panel().capture, -1) << "a second click ends the wait";
  EXPECT_EQ(tab.file(), "<missing>");

  tab.gui->click(l2);
  tab.panel().status = "an old message";
  tab.gui->click(r2);
  EXPECT_EQ(tab.panel().capture, kR2) << "another caption takes the wait over";
  EXPECT_EQ(tab.panel().status, "");

  // A refused key keeps the wait and shows why; switching tabs ends the wait, not the message.
  tab.gui->key(SDL_SCANCODE_F8);
  tab.gui->frame();
  EXPECT_EQ(tab.panel().capture, kR2);
  tab.gui->click("OPTIONS");
  EXPECT_EQ(tab.panel().capture, -1);
  tab.gui->click("CONTROLS");
  tab.gui->frame();
  EXPECT_TRUE(tab.gui->shows("F8, F9 and Insert are reserved. Press another key.")) << tab.gui->texts();
  tab.gui->key(SDL_SCANCODE_T);
  tab.gui->frame();
  EXPECT_EQ(tab.file(), "<missing>") << "no binding waited any more";
}

TEST(ControlsTab, CaptionsSitOnTheirButtonsAndAreAtLeast44Wide) {
  ControlsTab tab("key_dpad_up=\nkey_touchpad_right=Backspace\n");
  const std::vector<HarnessItem> caps = tab.all("##cap");
  ASSERT_EQ(caps.size(), std::size(kHotspots));
  // The caption centred on the button of `spot`, or null.
  const auto caption_of = [&](const Hotspot& spot) -> const HarnessItem* {
    const ImVec2 want = caption_centre(spot);
    for (const HarnessItem& cap : caps) {
      if (std::fabs(cap.centre().x - want.x) < 0.01f && std::fabs(cap.centre().y - want.y) < 0.01f) return &cap;
    }
    return nullptr;
  };
  for (const Hotspot& spot : kHotspots) {
    SCOPED_TRACE(spot.binding);
    const HarnessItem* cap = caption_of(spot);
    ASSERT_NE(cap, nullptr);
    EXPECT_GE(cap->max.x - cap->min.x, 44.0f);
  }
  const auto width_of = [&](const std::string& binding) {
    for (const Hotspot& spot : kHotspots) {
      if (spot.binding == binding) return caption_of(spot)->max.x - caption_of(spot)->min.x;
    }
    ADD_FAILURE() << "no caption for " << binding;
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(width_of("dpad_up"), 44.0f) << "the unbound D-pad up caption reads just -";
  EXPECT_GT(width_of("touchpad_right"), width_of("dpad_up")) << "Pad R: Bksp";
}

TEST(ControlsTab, CaptionTooltipsNameTheFullKey) {
  struct Case {
    std::string file;
    const char* caption;
    int capture;
    const char* tooltip;
  };
  const Case cases[] = {
      {"key_l2=\n", "l2", -1, "L2: (none)"},
      {"", "circle", -1, "Circle: Left Shift"},
      {"key_options=Keypad 0\n", "options", -1, "Options: Keypad 0"},
      {"", "options", kOptions, "Options: press the new key (Esc cancels, Delete unbinds)"},
      {"key_dpad_up=\n", "dpad_up", -1, "D-pad up: (none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip);
    ControlsTab tab(c.file);
    tab.panel().capture = c.capture;
    tab.gui->move_mouse(caption_centre(c.caption));
    tab.gui->frame(2);
    EXPECT_TRUE(tab.gui->shows(c.tooltip)) << tab.gui->texts();
  }
}

TEST(ControlsTab, ResetKeysWritesEveryKeyTheSwitchAndTheSlotsInOrder) {
  ControlsTab tab;
  tab.panel().capture = 3;
  tab.gui->click("Reset keys");
  EXPECT_EQ(tab.file(), nl("key_move_up=W\nkey_move_left=A\nkey_move_down=S\nkey_move_right=D\n"
                           "key_look_up=Up\nkey_look_left=Left\nkey_look_down=Down\nkey_look_right=Right\n"
                           "key_cross=Space\nkey_circle=Left Shift\nkey_square=E\nkey_triangle=Q\n"
                           "key_l1=Left Ctrl\nkey_r1=G\nkey_l2=R\nkey_r2=F\nkey_l3=Z\nkey_r3=C\n"
                           "key_options=Return\nkey_touchpad_left=Tab\nkey_touchpad_right=Backspace\n"
                           "key_dpad_up=I\nkey_dpad_down=K\nkey_dpad_left=J\nkey_dpad_right=L\n"
                           "key_weapon1=1\nkey_weapon2=2\nkey_weapon3=3\nkey_weapon4=4\n"
                           "key_weapon5=5\nkey_weapon6=6\nkey_weapon7=7\nkey_weapon8=8\n"
                           "weapon_switch=r1\nweapon1=square\nweapon2=cross\nweapon3=circle\nweapon4=triangle\n"
                           "weapon5=square+triangle\nweapon6=square+cross\nweapon7=circle+triangle\n"
                           "weapon8=circle+cross\n"));
  EXPECT_EQ(tab.panel().capture, -1);
  tab.gui->frame();
  EXPECT_TRUE(tab.gui->shows("Keys and weapon slots are back to their defaults.")) << tab.gui->texts();
}

TEST(ControlsTab, ResetMouseWritesOnlyTheMouseSettings) {
  ControlsTab tab("key_l2=T\nmouse_sens=2.50\nmouse_wheel_up=cross\nweapon_switch=l1\n");
  tab.panel().capture = kL2;
  tab.gui->click("Reset mouse");
  EXPECT_EQ(tab.file(), nl("key_l2=T\nmouse_sens=1.00\nmouse_wheel_up=\nweapon_switch=l1\n"
                           "mouse_look=1\nmouse_invert_y=0\nmouse_left=r2\nmouse_right=l2\nmouse_middle=r3\n"
                           "mouse_x1=l1\nmouse_x2=r1\nmouse_wheel_down=\n"));
  EXPECT_EQ(tab.panel().capture, kL2) << "the wait goes on";
  EXPECT_EQ(tab.panel().status, "Mouse settings are back to their defaults.");
}

TEST(ControlsTab, MouseSectionShowsItsDefaultsOnAnEmptyFile) {
  ControlsTab tab;
  for (const char* line :
       {"[x] Mouse look (the camera follows the mouse)", "{ 1.00 } Sensitivity", "[ ] Invert vertical look",
        "Left button { R2 }", "Right button { L2 }", "Middle button { R3 }", "Side button 1 (back) { L1 }",
        "Side button 2 (forward) { R1 }", "Wheel up { (nothing) }", "Wheel down { (nothing) }"}) {
    EXPECT_TRUE(tab.gui->shows(line)) << line << "\n" << tab.gui->texts();
  }
  EXPECT_EQ(tab.file(), "<missing>") << "showing the tab writes nothing";
}

TEST(ControlsTab, EveryTextOfTheSideListFitsItsWidth) {
  ControlsTab tab;
  tab.gui->frame(2);  // the scroll bar comes in once the list has measured itself
  const ImGuiWindow* list = side_list();
  ASSERT_NE(list, nullptr);
  // Whatever reaches past the list's right edge is cut off there, and no scroll bar shows it.
  EXPECT_LE(list->DC.CursorMaxPos.x, list->WorkRect.Max.x) << "the list is " << list->WorkRect.GetWidth() << " wide";
  EXPECT_TRUE(tab.gui->shows("F8 frees or recaptures the mouse while playing. A controller is not affected."))
      << tab.gui->texts();
}

TEST(ControlsTab, MouseSettingsReadAsTheNumberConversionGives) {
  struct Case {
    const char* file;
    const char* shows;
  };
  const Case cases[] = {
      {"mouse_sens=junk\n", "{ 0.00 } Sensitivity"},
      {"mouse_sens=nan\n", "{ 0.00 } Sensitivity"},
      {"mouse_sens=1e999\n", "{ 0.00 } Sensitivity"},
      {"mouse_sens=-3\n", "{ -3.00 } Sensitivity"},
      {"mouse_sens=1e30\n", "{ 1000000015047466219876688855040.00 } Sensitivity"},
      {"mouse_sens= 2.5x\n", "{ 2.50 } Sensitivity"},
      {"mouse_look=junk\n", "[ ] Mouse look"},
      {"mouse_look=2\n", "[x] Mouse look"},
      {"mouse_look=\n", "[ ] Mouse look"},
      {"mouse_invert_y=1\n", "[x] Invert vertical look"},
      {"mouse_left=l4\n", "Left button { l4 }"},
      {"mouse_right=\n", "Right button { (nothing) }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ControlsTab tab(c.file);
    tab.gui->frame(2);
    EXPECT_TRUE(tab.gui->shows(c.shows)) << tab.gui->texts();
    EXPECT_EQ(tab.file(), c.file) << "shown as it is, kept until the user picks";
  }
}

TEST(ControlsTab, MouseWidgetsWriteAtOnce) {
  ControlsTab tab("mouse_left=l4\n");
  tab.pick("##mb", 0, "Cross");
  EXPECT_EQ(tab.file(), nl("mouse_left=cross\n"));
  EXPECT_TRUE(tab.gui->shows("Left button { Cross }")) << tab.gui->texts();

  tab.pick("##mb", 5, "(nothing)");  // Wheel up, already nothing: written anyway
  EXPECT_EQ(tab.file(), nl("mouse_left=cross\nmouse_wheel_up=\n"));

  tab.gui->click("Mouse look (the camera follows the mouse)");
  tab.gui->click("Invert vertical look");
  EXPECT_EQ(tab.file(), nl("mouse_left=cross\nmouse_wheel_up=\nmouse_look=0\nmouse_invert_y=1\n"));

  const HarnessItem* slider = tab.gui->item("Sensitivity");
  ASSERT_NE(slider, nullptr);
  tab.gui->click(ImVec2(slider->min.x + 2, slider->centre().y));  // the slider's far left end
  EXPECT_EQ(tab.file(), nl("mouse_left=cross\nmouse_wheel_up=\nmouse_look=0\nmouse_invert_y=1\nmouse_sens=0.20\n"));
}

TEST(ControlsTab, WeaponSwitchComboWritesItsValue) {
  ControlsTab tab;
  EXPECT_TRUE(tab.gui->shows("Weapon switch button { R1 }")) << tab.gui->texts();
  tab.pick("##sw", 0, "L1");
  EXPECT_EQ(tab.file(), nl("weapon_switch=l1\n"));
}

TEST(ControlsTab, WeaponSlotCombinations) {
  struct Case {
    const char* what;
    std::string file;
    int slot;  // 1 to 8
    int part;  // 0 first, 1 second
    const char* choice;
    const char* before;  // the row as drawn before the change
    std::string after;   // the whole file afterwards
    const char* row;     // the row as drawn afterwards
  };
  const Case cases[] = {
      {"defaults, slot 1", "", 1, 1, "(nothing)", "presses { Square } { (nothing) }", "weapon1=square\n",
       "presses { Square } { (nothing) }"},
      {"nothing first keeps the second as the only part", "", 5, 0, "(nothing)", "presses { Square } { Triangle }",
       "weapon5=triangle\n", "presses { Triangle } { (nothing) }"},
      {"nothing for both stores an empty value, no default", "weapon5=triangle\n", 5, 0, "(nothing)",
       "presses { Triangle } { (nothing) }", "weapon5=\n", "presses { (nothing) } { (nothing) }"},
      {"blanks around the parts", "weapon3 = l1 + r1 \n", 3, 1, "R1", "presses { L1 } { R1 }", "weapon3=l1+r1\n",
       "presses { L1 } { R1 }"},
      {"only the first + splits", "weapon2=a+b+c\n", 2, 0, "Cross", "presses { a } { b+c }", "weapon2=cross+b+c\n",
       "presses { Cross } { b+c }"},
      {"a lone +", "weapon4=+\n", 4, 1, "Circle", "presses { (nothing) } { (nothing) }", "weapon4=circle\n",
       "presses { Circle } { (nothing) }"},
      {"a trailing +", "weapon4=a+\n", 4, 1, "L1", "presses { a } { (nothing) }", "weapon4=a+l1\n",
       "presses { a } { L1 }"},
      {"a leading +", "weapon4=+b\n", 4, 0, "Square", "presses { (nothing) } { b }", "weapon4=square+b\n",
       "presses { Square } { b }"},
      {"second part emptied", "", 8, 1, "(nothing)", "presses { Circle } { Cross }", "weapon8=circle\n",
       "presses { Circle } { (nothing) }"},
      {"first part set on a trailing +", "weapon6=square+\n", 6, 0, "Triangle", "presses { Square } { (nothing) }",
       "weapon6=triangle\n", "presses { Triangle } { (nothing) }"},
      {"second part added", "weapon7=l2\n", 7, 1, "L2", "presses { L2 } { (nothing) }", "weapon7=l2+l2\n",
       "presses { L2 } { L2 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlsTab tab(c.file);
    const std::string row_head = "Weapon slot " + std::to_string(c.slot) + " [";
    EXPECT_EQ(tab.line_after(row_head), c.before);
    tab.pick("##b", static_cast<size_t>((c.slot - 1) * 2 + c.part), c.choice);
    EXPECT_EQ(tab.file(), nl(c.after));
    EXPECT_EQ(tab.line_after(row_head), c.row);
  }
}

TEST(ControlsTab, RowButtonsWaitForAKey) {
  ControlsTab tab;
  tab.click_nth("W###key", 0, kSideList);
  EXPECT_EQ(tab.panel().capture, 0);
  EXPECT_TRUE(tab.gui->shows("Forward (left stick up) [ Press a key... ]")) << tab.gui->texts();
  tab.click_nth("Press a key...###key", 0, kSideList);
  EXPECT_EQ(tab.panel().capture, -1);

  tab.click_nth("1###key", 0, kSideList);
  EXPECT_EQ(tab.panel().capture, 25);
  tab.gui->key(SDL_SCANCODE_DELETE);
  tab.gui->frame();
  EXPECT_EQ(tab.file(), nl("key_weapon1=\n"));
  EXPECT_TRUE(tab.gui->shows("Weapon slot 1 [ (none) ]")) << tab.gui->texts();
  EXPECT_TRUE(tab.gui->shows("Weapon slot 1 is now unbound.")) << tab.gui->texts();
}

TEST(ControlsTab, RowButtonsShowKeyNamesWithHashSignsWhole) {
  for (const auto& [scancode, name] : {std::pair{SDL_SCANCODE_NONUSHASH, std::string("#")},
                                       std::pair{SDL_SCANCODE_KP_HASH, std::string("Keypad #")}}) {
    SCOPED_TRACE(name);
    ControlsTab tab;
    ASSERT_TRUE(tab.reveal("W###key", 0, kSideList));
    const ImGuiID forward = tab.all("W###key")[0].id;
    tab.click_nth("W###key", 0, kSideList);
    tab.gui->key(scancode);
    tab.gui->frame();
    EXPECT_EQ(tab.file(), nl("key_move_up=" + name + "\n"));
    EXPECT_TRUE(tab.gui->shows("Forward (left stick up) [ " + name + " ]")) << tab.gui->texts();

    // The same widget as before, found by what it shows; clicking it starts the wait again.
    ASSERT_TRUE(tab.reveal(name + "###key", 0, kSideList));
    EXPECT_EQ(tab.all(name + "###key")[0].id, forward);
    tab.click_nth(name + "###key", 0, kSideList);
    EXPECT_EQ(tab.panel().capture, 0);
  }
}

TEST(ControlsTab, WithoutThePictureThePlainListHasAllFiveGroups) {
  ControlsTab tab("", false);
  EXPECT_TRUE(tab.all("##cap").empty());
  const std::string& texts = tab.gui->texts();
  size_t at = 0;
  for (const char* part :
       {"--- Mouse\n", "Click a key, then press the new one. Esc cancels, Delete unbinds.", "--- Movement (left stick)",
        "--- Camera keys (right stick)", "--- Buttons", "Cross [ Space ]", "--- D-pad", "D-pad up [ I ]",
        "--- Weapon slots", "Weapon slot 8 [ 8 ]", "[ Reset keys ] [ Reset mouse ]"}) {
    const size_t found = texts.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in order\n" << texts;
    at = found;
  }

  // Options through its row: the status line then sits between the last slot and the resets.
  tab.click_nth("Return###key", 0, kWholeTab);
  EXPECT_EQ(tab.panel().capture, kOptions);
  tab.gui->key(SDL_SCANCODE_SPACE);
  tab.gui->frame();
  EXPECT_EQ(tab.file(), nl("key_cross=\nkey_options=Space\n"));
  const std::string& after = tab.gui->texts();
  const size_t slot8 = after.find("Weapon slot 8");
  const size_t status = after.find("Space was bound to \"Cross\"; that one is now unbound.");
  const size_t resets = after.find("[ Reset keys ]");
  ASSERT_NE(status, std::string::npos) << after;
  EXPECT_LT(slot8, status);
  EXPECT_LT(status, resets);
  EXPECT_TRUE(tab.gui->shows("Cross [ (none) ]"));
  EXPECT_TRUE(tab.gui->shows("Options [ Space ]"));
}

TEST(ControlsTab, OutsideEditsShowWhileTheTabIsShown) {
  ControlsTab tab("key_l2=R\n");
  const fs::path file = tab.pkg / kMouseFile;
  tab.gui->move_mouse(caption_centre("l2"));
  tab.gui->frame(2);
  EXPECT_TRUE(tab.gui->shows("L2: R"));

  const fs::file_time_type before = fs::last_write_time(file);
  tab.pkg.write(kMouseFile, "key_l2=T\n");
  fs::last_write_time(file, before + std::chrono::seconds(5));
  SDL_Delay(750);  // past the reload check's spacing
  tab.gui->frame(2);
  EXPECT_TRUE(tab.gui->shows("L2: T")) << tab.gui->texts();

  fs::remove(file);
  SDL_Delay(750);
  tab.gui->frame(2);
  EXPECT_TRUE(tab.gui->shows("L2: T")) << "a vanished file keeps the values in memory";
}

// While the mouse settings file cannot take the changes made to it, the tab says so in one
// line naming it, beside the picture's status line and atop the plain list; the line goes once
// they are saved, on top of what the file holds by then.
TEST(ControlsTab, ChangesKeptForTheFileAreNamedInAWarningLineUntilTheyAreSaved) {
  constexpr const char* kLine =
      "Changes to kavri_mouse.ini are kept but not saved: the file is larger than the launcher reads (4 MiB).";
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "beside the picture" : "the plain list");
    ControlsTab tab("# kept\nkey_l2=R\n", picture);
    const fs::path file = tab.pkg / kMouseFile;
    // Another program makes the file far larger than any settings file.
    fs::resize_file(file, platform::kMaxSettingsFileBytes + 1);
    ASSERT_TRUE(tab.gui->frames_until([&] { return tab.panel().store.disk.unreadable(); }));
    EXPECT_FALSE(tab.gui->shows(kLine)) << "nothing was changed yet";

    tab.gui->click("Mouse look (the camera follows the mouse)");
    tab.panel().status = "Mouse settings are back to their defaults.";
    tab.gui->frame();
    EXPECT_TRUE(tab.gui->shows(kLine)) << tab.gui->texts();
    EXPECT_TRUE(tab.gui->shows("Mouse settings are back to their defaults.")) << "the status line stays";
    EXPECT_EQ(fs::file_size(file), platform::kMaxSettingsFileBytes + 1) << "written over";

    tab.pkg.write(kMouseFile, "# kept\nkey_l2=R\n");
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    ASSERT_TRUE(tab.gui->frames_until([&] { return !tab.panel().Held(); }));
    tab.gui->frame();
    EXPECT_FALSE(tab.gui->shows(kLine)) << tab.gui->texts();
    EXPECT_EQ(tab.file(), nl("# kept\nkey_l2=R\nmouse_look=0\n"));
  }
}

}  // namespace
