// Closing the launcher while changes wait for a file that cannot take them: the close button,
// a close request from the task bar and Alt+F4 ask first, in the launcher's own look, and the
// keyboard and a pad reach both answers; a quit from the system never waits.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui_harness.h"
#include "models/bindings/panel.h"
#include "platform/files.h"
#include "temp_package.h"
#include "virtual_pad.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGameIni = fs::path("out") / "QPRD40917" / "kavri.ini";
constexpr const char* kQuestion = "1 change to kavri.ini could not be saved.";

// Every temporary file a save makes fails as on a full disk, while this lives.
struct DiskFull {
  DiskFull() { platform::fail_temporary_files_as_disk_full(true); }
  ~DiskFull() { platform::fail_temporary_files_as_disk_full(false); }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;
};

class ClosePromptTest : public ::testing::Test {
 protected:
  // The launcher with one change to the game settings kept: the disk is full.
  void start_with_a_kept_change() {
    pkg_.write(kGameIni, "fps_limit=30\n");
    fs::last_write_time(pkg_ / kGameIni, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame();
    gui_->click("OPTIONS");
    gui_->frame();
    gui_->click("##show_fps");
    gui_->frame();
    ASSERT_TRUE(gui_->state().stores.game_settings.held());
  }
  void ask(const char* how) {
    if (std::string(how) == "the close button") {
      gui_->click("##close");
    } else {
      SDL_Event close{};
      close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
      gui_->push(close);
    }
    gui_->frame(2);
  }
  bool asking() const { return gui_->shows(kQuestion) && gui_->item("Close anyway") && gui_->item("Keep open"); }

  TempPackage pkg_{false};
  DiskFull full_;
  std::unique_ptr<GuiHarness> gui_;
};

// Both ways of asking to close open the question; each answer, by mouse, keyboard or pad, does
// what it says. "Keep open" is the default: Enter or the pad's south button alone keep it.
TEST_F(ClosePromptTest, ClosingWithAKeptChangeAsksFirstAndEveryAnswerIsReachable) {
  struct Row {
    const char* ask;
    const char* answer;
    bool closes;
  };
  const Row rows[] = {
      {"the close button", "Keep open (mouse)", false},
      {"a close request", "Close anyway (mouse)", true},
      {"the close button", "Enter", false},
      {"a close request", "Escape", false},
      {"the close button", "Left, Enter", true},
      {"a close request", "pad south", false},
      {"the close button", "pad left, pad south", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.ask) + " / " + row.answer);
    gui_.reset();
    start_with_a_kept_change();
    VirtualPad pad;
    gui_->frame(2);
    ask(row.ask);
    ASSERT_TRUE(asking()) << gui_->texts();
    EXPECT_FALSE(gui_->state().quit);
    const std::string answer = row.answer;
    const auto tap = [&](SDL_GamepadButton button) {
      pad.set(button, true);
      gui_->frame();
      pad.set(button, false);
      gui_->frame();
    };
    if (answer == "Keep open (mouse)") gui_->click("Keep open");
    if (answer == "Close anyway (mouse)") gui_->click("Close anyway");
    if (answer == "Enter") gui_->key(SDL_SCANCODE_RETURN);
    if (answer == "Escape") gui_->key(SDL_SCANCODE_ESCAPE);
    if (answer == "Left, Enter") {
      gui_->key(SDL_SCANCODE_LEFT);
      gui_->frame(2);
      gui_->key(SDL_SCANCODE_RETURN);
    }
    if (answer == "pad south") tap(SDL_GAMEPAD_BUTTON_SOUTH);
    if (answer == "pad left, pad south") {
      tap(SDL_GAMEPAD_BUTTON_DPAD_LEFT);
      tap(SDL_GAMEPAD_BUTTON_SOUTH);
    }
    gui_->frame(2);
    EXPECT_EQ(gui_->state().quit, row.closes);
    if (!row.closes) {
      EXPECT_FALSE(gui_->shows(kQuestion)) << "the question stays after Keep open";
      EXPECT_TRUE(gui_->state().stores.game_settings.held()) << "the change is still kept";
    }
  }
}

// With nothing kept, closing closes at once; a quit from the system never asks.
TEST_F(ClosePromptTest, NothingKeptOrTheSystemQuittingClosesWithoutAQuestion) {
  pkg_.write(kGameIni, "fps_limit=30\n");
  gui_ = std::make_unique<GuiHarness>(pkg_);
  gui_->frame();
  gui_->click("##close");
  EXPECT_TRUE(gui_->state().quit);

  gui_.reset();
  start_with_a_kept_change();
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  gui_->push(quit);
  gui_->frame(2);
  EXPECT_TRUE(gui_->state().quit);
  EXPECT_FALSE(gui_->shows(kQuestion));
}

// The question follows the files: once they take the changes it names (the disk has room
// again), nothing is lost by closing, and the launcher closes as the user asked.
TEST_F(ClosePromptTest, TheQuestionGoesOnceTheFilesTakeTheChanges) {
  start_with_a_kept_change();
  ask("a close request");
  ASSERT_TRUE(asking()) << gui_->texts();
  gui_->frame(3);
  EXPECT_TRUE(asking()) << "the disk is still full";
  platform::fail_temporary_files_as_disk_full(false);
  EXPECT_TRUE(gui_->frames_until([&] { return gui_->state().quit; }, std::chrono::seconds(5)));
  EXPECT_NE(pkg_.read(kGameIni).find("show_fps=1"), std::string::npos) << pkg_.read(kGameIni);
}

// A key capture ends at any close request, and while the question is open no key reaches a
// binding behind it: Enter answers the question, it never binds L2 to "Return".
TEST_F(ClosePromptTest, AKeyPressedAtTheQuestionNeverBindsAControl) {
  start_with_a_kept_change();
  gui_->click("CONTROLS");
  gui_->frame();
  KavriControls::Panel& controls = gui_->state().stores.controls;
  controls.capture = controls.IndexOf("l2");
  ASSERT_GE(controls.capture, 0);
  for (const char* how : {"a close request", "the close button"}) {
    SCOPED_TRACE(how);
    controls.capture = controls.IndexOf("l2");
    ask(how);
    ASSERT_TRUE(asking()) << gui_->texts();
    EXPECT_EQ(controls.capture, -1) << "the close request ends the capture";
    controls.capture = controls.IndexOf("l2");  // even a capture begun behind the question
    gui_->key(SDL_SCANCODE_RETURN);
    gui_->frame(2);
    EXPECT_EQ(controls.KeyName(controls.IndexOf("l2")), "R") << "L2 keeps its key";
    EXPECT_FALSE(asking()) << "Enter answered the question: Keep open";
    EXPECT_FALSE(gui_->state().quit);
    controls.EndCapture();
  }
}

}  // namespace
