// Key names and key capture: the binding table, short names, and every branch of OnKey.
#include <SDL3/SDL_keyboard.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <memory>
#include <string>

#include "gui_harness.h"
#include "models/bindings/panel.h"
#include "platform/platform.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using KavriControls::kBindings;
using KavriControls::Panel;

namespace {

// The file the panel loads and saves; every test here compares its whole text, byte for byte.
const fs::path kMouseFile = fs::path("out") / "QPRD40917" / "kavri_mouse.ini";

// A temporary package with a Panel bound to its mouse file. Empty bytes write no file, so Load
// starts from no file and every binding is on its default.
struct Store {
  TempPackage pkg;
  Panel panel;
  explicit Store(const std::string& bytes = {}) {
    if (!bytes.empty()) pkg.write(kMouseFile, bytes);
    // The path is set before Load so that Load reads this package's file and later saves go back
    // to it.
    panel.store.path = pkg / kMouseFile;
    panel.Load();
  }
  std::string file() const { return pkg.read(kMouseFile); }
};

TEST(ControlsCapture, BindingTableRowsAndStoredDefaults) {
  const struct {
    const char *name, *label, *group, *stored;
  } rows[] = {
      {"move_up", "Forward (left stick up)", "Movement (left stick)", "W"},
      {"move_left", "Left", "Movement (left stick)", "A"},
      {"move_down", "Back", "Movement (left stick)", "S"},
      {"move_right", "Right", "Movement (left stick)", "D"},
      {"look_up", "Camera up (right stick up)", "Camera keys (right stick)", "Up"},
      {"look_left", "Camera left", "Camera keys (right stick)", "Left"},
      {"look_down", "Camera down", "Camera keys (right stick)", "Down"},
      {"look_right", "Camera right", "Camera keys (right stick)", "Right"},
      {"cross", "Cross", "Buttons", "Space"},
      {"circle", "Circle", "Buttons", "Left Shift"},
      {"square", "Square", "Buttons", "E"},
      {"triangle", "Triangle", "Buttons", "Q"},
      {"l1", "L1", "Buttons", "Left Ctrl"},
      {"r1", "R1", "Buttons", "G"},
      {"l2", "L2", "Buttons", "R"},
      {"r2", "R2", "Buttons", "F"},
      {"l3", "L3 (left stick click)", "Buttons", "Z"},
      {"r3", "R3 (right stick click)", "Buttons", "C"},
      {"options", "Options", "Buttons", "Return"},
      {"touchpad_left", "Touchpad (left)", "Buttons", "Tab"},
      {"touchpad_right", "Touchpad (right)", "Buttons", "Backspace"},
      {"dpad_up", "D-pad up", "D-pad", "I"},
      {"dpad_down", "D-pad down", "D-pad", "K"},
      {"dpad_left", "D-pad left", "D-pad", "J"},
      {"dpad_right", "D-pad right", "D-pad", "L"},
      {"weapon1", "Weapon slot 1", "Weapon slots", "1"},
      {"weapon2", "Weapon slot 2", "Weapon slots", "2"},
      {"weapon3", "Weapon slot 3", "Weapon slots", "3"},
      {"weapon4", "Weapon slot 4", "Weapon slots", "4"},
      {"weapon5", "Weapon slot 5", "Weapon slots", "5"},
      {"weapon6", "Weapon slot 6", "Weapon slots", "6"},
      {"weapon7", "Weapon slot 7", "Weapon slots", "7"},
      {"weapon8", "Weapon slot 8", "Weapon slots", "8"},
  };
  // Ties the table to kBindingCount at build time: a binding added or removed without a matching
  // row stops the build.
  static_assert(std::size(rows) == KavriControls::kBindingCount);
  Store store;  // no file: every binding is on its default
  // Row i is checked against kBindings[i], and KeyName takes the same index, so the indices used
  // below follow from this order: 4 is look_up, 8 cross, 10 square, 12 l1, 14 l2.
  for (int i = 0; i < KavriControls::kBindingCount; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(kBindings[i].name, rows[i].name);
    EXPECT_STREQ(kBindings[i].label, rows[i].label);
    EXPECT_STREQ(kBindings[i].group, rows[i].group);
    EXPECT_EQ(store.panel.KeyName(i), rows[i].stored);
  }
}

// A key line that is present with an empty value means unbound and gives "". A present value is
// returned as written. An absent line gives the table default.
TEST(ControlsCapture, KeyNameHasThreeStates) {
  Store store("key_l2=\nkey_cross=Keypad 0\n");
  EXPECT_EQ(store.panel.KeyName(14), "");           // present and empty: unbound
  EXPECT_EQ(store.panel.KeyName(8), "Keypad 0");    // present: as written
  EXPECT_EQ(store.panel.KeyName(9), "Left Shift");  // absent: the default
  // Clearing the loaded lines forgets the file, so l2 falls back to its default "R".
  store.panel.store.lines.clear();
  EXPECT_EQ(store.panel.KeyName(14), "R");
}

// Only the exact full names listed shorten, and the match is case-sensitive, so "left shift" stays
// as it is. An empty name shows "-". Keypad names shorten for a single digit only, so "Keypad 10"
// is unchanged.
TEST(ControlsCapture, ShortName) {
  const struct {
    const char *full, *brief;
  } cases[] = {
      {"", "-"},
      {"Left Shift", "LShift"},
      {"Right Shift", "RShift"},
      {"Left Ctrl", "LCtrl"},
      {"Right Ctrl", "RCtrl"},
      {"Left Alt", "LAlt"},
      {"Right Alt", "RAlt"},
      {"Backspace", "Bksp"},
      {"Return", "Enter"},
      {"Escape", "Esc"},
      {"Keypad 0", "KP0"},
      {"Keypad 5", "KP5"},
      {"Keypad 9", "KP9"},
      {"CapsLock", "Caps"},
      {"Page Up", "PgUp"},
      {"Page Down", "PgDn"},
      {"left shift", "left shift"},
      {"W", "W"},
      {"Tab", "Tab"},
      {"Up", "Up"},
      {"F5", "F5"},
      {"Keypad 10", "Keypad 10"},
  };
  // The input is quoted in the message so that a failure on the empty name is still readable.
  for (const auto& c : cases) EXPECT_EQ(Panel::ShortName(c.full), c.brief) << '"' << c.full << '"';
}

// One call to OnKey with a binding waiting at `capture`, where -1 means none waits; `consumed` is
// OnKey's return value.
struct KeyCase {
  const char* what;
  std::string before;  // the file before; empty for none
  int capture;
  SDL_Scancode key;
  bool consumed;
  int capture_after;
  std::string status;  // status text after (it is "old message" before)
  std::string after;   // the file after ("<missing>" when nothing was saved)
};

// OnKey's return says whether the key was taken. Escape and Delete end the capture; F8, F9, Insert
// and a nameless key leave it waiting with a status message.
TEST(ControlsCapture, OnKeyBranches) {
  const std::string kOld = "old message";
  const std::string kNone = "<missing>";
  // Worked example: with look_up (4) waiting, W is move_up's default, so move_up is written as
  // unbound before look_up gets W. With two hand-made Y bindings, l1 (12) and r1 (13) are both
  // cleared and the message names r1, the later one in the table.
  const KeyCase cases[] = {
      {"nothing waits", "", -1, SDL_SCANCODE_W, false, -1, kOld, kNone},
      {"Escape cancels", "", 8, SDL_SCANCODE_ESCAPE, true, -1, "", kNone},
      {"F8 is refused", "", 8, SDL_SCANCODE_F8, true, 8, "F8, F9 and Insert are reserved. Press another key.", kNone},
      {"F9 is refused", "", 8, SDL_SCANCODE_F9, true, 8, "F8, F9 and Insert are reserved. Press another key.", kNone},
      {"Insert is refused", "", 8, SDL_SCANCODE_INSERT, true, 8, "F8, F9 and Insert are reserved. Press another key.",
       kNone},
      {"Delete unbinds", "", 8, SDL_SCANCODE_DELETE, true, -1, "Cross is now unbound.", "key_cross=\n"},
      {"a key without a name", "", 8, SDL_SCANCODE_UNKNOWN, true, 8, "That key cannot be used.", kNone},
      {"W taken from Forward while Camera up waits", "", 4, SDL_SCANCODE_W, true, -1,
       "W was bound to \"Forward (left stick up)\"; that one is now unbound.", "key_move_up=\nkey_look_up=W\n"},
      {"the conflict test ignores case", "key_cross=space\n", 10, SDL_SCANCODE_SPACE, true, -1,
       "Space was bound to \"Cross\"; that one is now unbound.", "key_cross=\nkey_square=Space\n"},
      {"two hand-made duplicates: both unbound, the later named", "key_l1=Y\nkey_r1=Y\n", 8, SDL_SCANCODE_Y, true, -1,
       "Y was bound to \"R1\"; that one is now unbound.", "key_l1=\nkey_r1=\nkey_cross=Y\n"},
      {"the key it already has", "", 8, SDL_SCANCODE_SPACE, true, -1, "", "key_cross=Space\n"},
      {"full names are stored", "", 12, SDL_SCANCODE_LSHIFT, true, -1,
       "Left Shift was bound to \"Circle\"; that one is now unbound.", "key_circle=\nkey_l1=Left Shift\n"},
      {"a free key", "key_l2=\n", 14, SDL_SCANCODE_T, true, -1, "", "key_l2=T\n"},
      {"slot combinations and mouse buttons are not keys", "weapon1=G\nmouse_left=G\nweapon_switch=G\n", 8,
       SDL_SCANCODE_G, true, -1, "G was bound to \"R1\"; that one is now unbound.",
       "weapon1=G\nmouse_left=G\nweapon_switch=G\nkey_r1=\nkey_cross=G\n"},
      {"an unbound binding is no conflict", "key_cross=\n", 10, SDL_SCANCODE_E, true, -1, "",
       "key_cross=\nkey_square=E\n"},
      {"a NUL in a hand-made name is not SDL's name", std::string("key_cross=E\0x\n", 14), 11, SDL_SCANCODE_E, true, -1,
       "E was bound to \"Square\"; that one is now unbound.",
       std::string("key_cross=E\0x\n", 14) + "key_square=\nkey_triangle=E\n"},
  };
  // Each case builds its own Store, so no file or status carries over from the case before.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Store store(c.before);
    store.panel.capture = c.capture;
    store.panel.status = kOld;
    EXPECT_EQ(store.panel.OnKey(c.key), c.consumed);
    EXPECT_EQ(store.panel.capture, c.capture_after);
    EXPECT_EQ(store.panel.status, c.status);
    // "<missing>" means OnKey wrote nothing: the file is still absent when there was none, or
    // still holds its original bytes when there was one.
    EXPECT_EQ(store.file(), c.after == kNone ? (c.before.empty() ? kNone : c.before) : nl(c.after));
  }
}

// Each refusal keeps capture at 14, so the next key can still bind L2. Once T binds, nothing
// waits: OnKey then returns false and the file stays as it was.
TEST(ControlsCapture, RefusedKeyLeavesTheBindingWaitingForTheNextKey) {
  Store store;
  Panel& p = store.panel;
  p.capture = 14;  // L2
  EXPECT_TRUE(p.OnKey(SDL_SCANCODE_F8));
  EXPECT_EQ(p.capture, 14);
  EXPECT_TRUE(p.OnKey(SDL_SCANCODE_UNKNOWN));
  EXPECT_EQ(p.capture, 14);
  EXPECT_TRUE(p.OnKey(SDL_SCANCODE_T));
  EXPECT_EQ(p.capture, -1);
  EXPECT_EQ(p.status, "");
  EXPECT_EQ(store.file(), nl("key_l2=T\n"));
  EXPECT_FALSE(p.OnKey(SDL_SCANCODE_Y)) << "nothing waits any more";
  EXPECT_EQ(store.file(), nl("key_l2=T\n"));
}

// Move_up (0) waits for each reserved key. Only Delete writes an entry, and it writes it empty.
// The others leave key_move_up absent, so Get returns its fallback "absent".
TEST(ControlsCapture, ReservedKeysNeverBecomeBindings) {
  for (SDL_Scancode key :
       {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_DELETE, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_INSERT}) {
    Store store;
    store.panel.capture = 0;
    store.panel.OnKey(key);
    EXPECT_EQ(store.panel.Get("key_move_up", "absent"), key == SDL_SCANCODE_DELETE ? "" : "absent")
        << SDL_GetScancodeName(key);
  }
}

// Through the real event loop: while a binding waits, its key press never reaches the GUI, so
// a text field that has the keyboard keeps its text; held-key repeats go to the GUI as usual.
class CaptureInTheEventLoop : public ::testing::Test {
 protected:
  // Opens CONTROLS and turns the Sensitivity slider into a text field. Ctrl is pressed in its own
  // frame before the click so that the click sees it held, and released afterwards.
  void SetUp() override {
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame();
    gui_->click("CONTROLS");
    gui_->frame();
    // Ctrl+click turns the sensitivity slider into a text field holding "1.00".
    const HarnessItem* slider = gui_->item("Sensitivity");
    ASSERT_NE(slider, nullptr);
    modifier(SDL_EVENT_KEY_DOWN, SDL_KMOD_LCTRL);
    gui_->click(slider->centre());
    modifier(SDL_EVENT_KEY_UP, SDL_KMOD_NONE);
    gui_->key(SDL_SCANCODE_END);  // drop the selection, caret after "1.00"
    gui_->frame();
    ASSERT_EQ(field_text(), "1.00");
  }
  // The text of the field that has the keyboard, or "<none>".
  static std::string field_text() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return "<none>";
    // TextLen bounds the copy instead of relying on a terminator in the buffer.
    return std::string(g.InputTextState.TextA.Data, static_cast<size_t>(g.InputTextState.TextLen));
  }
  // Pushes a Left Ctrl down or up event carrying `mod`, with `down` derived from the type, then
  // runs one frame so that ImGui takes in the change.
  void modifier(SDL_EventType type, SDL_Keymod mod) {
    SDL_Event e{};
    e.type = type;
    e.key.scancode = SDL_SCANCODE_LCTRL;
    e.key.key = SDLK_LCTRL;
    e.key.mod = mod;
    e.key.down = type == SDL_EVENT_KEY_DOWN;
    gui_->push(e);
    gui_->frame();
  }
  Panel& panel() { return gui_->state().stores.controls; }
  std::string file() const { return pkg_.read(kMouseFile); }

  TempPackage pkg_;
  std::unique_ptr<GuiHarness> gui_;
};

// Backspace is the default for touchpad_right, so taking it for Cross first writes touchpad_right
// as unbound. The field keeps "1.00" because the key press never reached the GUI.
TEST_F(CaptureInTheEventLoop, TakenKeyNeverReachesTheFocusedField) {
  panel().capture = 8;  // Cross
  gui_->key(SDL_SCANCODE_BACKSPACE);
  gui_->frame();
  EXPECT_EQ(panel().capture, -1);
  EXPECT_EQ(file(), nl("key_touchpad_right=\nkey_cross=Backspace\n"));
  EXPECT_EQ(field_text(), "1.00") << "the field must not see the key";

  gui_->key(SDL_SCANCODE_BACKSPACE);  // nothing waits now: the field gets it
  gui_->frame();
  // With nothing waiting, the same Backspace deletes one character from the field.
  EXPECT_EQ(field_text(), "1.0");
}

// A repeat counts as no new press for the binding: capture stays at 8 and no file is written,
// while the field deletes one character as usual.
TEST_F(CaptureInTheEventLoop, KeyRepeatsPassThroughAndTheBindingKeepsWaiting) {
  panel().capture = 8;
  gui_->key(SDL_SCANCODE_BACKSPACE, /*repeat=*/true);
  gui_->frame();
  EXPECT_EQ(panel().capture, 8);
  EXPECT_EQ(file(), "<missing>");
  EXPECT_EQ(field_text(), "1.0") << "the repeat goes to the field";
}

}  // namespace
