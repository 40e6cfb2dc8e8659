// The LAUNCHER tab through the real frame function: the GAME FOLDER row and its folder dialog,
// PLAY and "Install Volume Keys...", the lines a run leaves, and the window coming back.
//
// SDL's headless driver can neither minimise nor restore a window and has no folder dialog,
// so the tests watch the window layer's calls and take the folder dialog's place: each
// request is recorded so that a test can answer it the way SDL would, from any thread.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#endif

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "launcher/folder_picker.h"
#include "launcher/frame.h"
#include "launcher/runner.h"
#include "launcher/tabs.h"
#include "launcher/window.h"
#include "platform/platform.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct DialogRequest {
  SDL_DialogFileCallback callback;
  void* user;
  SDL_Window* window;
  std::optional<std::string> location;
  bool allow_many;
};

struct WindowCalls {
  int minimise = 0, bring_back = 0;
  SDL_Window* last_window = nullptr;  // the window the last of those calls was for
  std::vector<DialogRequest> dialogs;
  // When set, the dialog answers before the request returns: with this list, or with NULL
  // (SDL's answer when the desktop has no dialog service).
  bool answer_inside_call = false;
  std::optional<std::vector<std::string>> inside_answer;
};
WindowCalls g_calls;

// Answers a dialog request the way SDL calls back: a NULL-terminated list, or NULL.
void answer(const DialogRequest& request, const std::optional<std::vector<std::string>>& paths) {
  if (!paths) {
    request.callback(request.user, nullptr, -1);
    return;
  }
  std::vector<const char*> list;
  for (const std::string& p : *paths) list.push_back(p.c_str());
  list.push_back(nullptr);
  request.callback(request.user, list.data(), 0);
}

void record_dialog(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window, const char* default_location,
                   bool allow_many) {
  g_calls.dialogs.push_back({callback, userdata, window,
                             default_location ? std::optional<std::string>(default_location) : std::nullopt,
                             allow_many});
  if (g_calls.answer_inside_call) answer(g_calls.dialogs.back(), g_calls.inside_answer);
}

void count_window_change(WindowChange change, SDL_Window* window) {
  ++(change == WindowChange::kMinimise ? g_calls.minimise : g_calls.bring_back);
  g_calls.last_window = window;
}

class LauncherTab : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = WindowCalls{};
    previous_dialog_ = set_folder_dialog(&record_dialog);
    previous_watcher_ = set_window_watcher(&count_window_change);
    install_fake_interpreter(pkg_);
    pkg_.write("game/sce_sys/param.sfo", "sfo");
  }
  void TearDown() override {
    if (gui_ && gui_->state().child) {
      release();
      wait_for_end();
    }
    gui_.reset();
    set_window_watcher(previous_watcher_);
    set_folder_dialog(previous_dialog_);
  }

  void remember_folder(const std::string& line) { pkg_.write("out/QPRD40917/game-folder.txt", line + "\n"); }
  std::string game_dir() const { return platform::utf8_from_path(pkg_ / "game"); }

  GuiHarness& start(const std::string& folder_line) {
    remember_folder(folder_line);
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame(2);
    return *gui_;
  }
  GuiHarness& gui() { return *gui_; }
  LauncherState& state() { return gui_->state(); }

  void hold_runs(int exit_code) {
    configure_fake_interpreter(pkg_, "wait " + platform::utf8_from_path(pkg_ / "release") + "\nexit " +
                                         std::to_string(exit_code) + "\n");
  }
  void release() { pkg_.write("release", ""); }

  // Frames until the child is found ended; false after the time limit.
  bool wait_for_end(std::chrono::seconds limit = 30s) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (gui_->state().child) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(2ms);
      gui_->frame();
    }
    return true;
  }

  std::string folder_text() { return std::string(state().game_folder.data()); }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
  FolderDialog previous_dialog_ = nullptr;
  WindowWatcher previous_watcher_ = nullptr;
};

TEST_F(LauncherTab, FolderRowSaysWhetherTheFolderIsUsable) {
  const std::string not_found = "No " + platform::utf8_from_path(fs::path("sce_sys") / "param.sfo") + " in that folder.";
  struct Case {
    const char* name;
    std::string folder;
    std::string line;
    bool playable;
  };
  fs::create_directories(pkg_ / "sfo-dir" / "sce_sys" / "param.sfo");
  const Case cases[] = {
      {"empty", "", "Choose your extracted QPRD40917 folder.", false},
      {"found", game_dir(), "Game folder found.", true},
      {"param.sfo is a directory", platform::utf8_from_path(pkg_ / "sfo-dir"), not_found, false},
      {"missing folder", platform::utf8_from_path(pkg_ / "nowhere"), not_found, false},
      {"the package root itself", platform::utf8_from_path(pkg_.root()), not_found, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.folder);
    EXPECT_TRUE(gui().shows("GAME FOLDER"));
    EXPECT_TRUE(gui().shows(c.line)) << gui().texts();
    for (const Case& other : cases) {
      if (other.line != c.line) {
        EXPECT_FALSE(gui().shows(other.line)) << other.line;
      }
    }
    gui().click("PLAY");
    EXPECT_EQ(state().child.has_value(), c.playable);
    ASSERT_TRUE(wait_for_end());
    if (!c.playable) {
      gui().click("Install Volume Keys...");
      EXPECT_FALSE(state().child);
      EXPECT_FALSE(fake_record(pkg_));
    }
    clear_fake_record(pkg_);
    gui_.reset();
  }
}

TEST_F(LauncherTab, FolderCheckFollowsTheDiskAndTheTypedText) {
  start(game_dir());
  EXPECT_TRUE(gui().shows("Game folder found."));
  fs::remove(pkg_ / "game" / "sce_sys" / "param.sfo");
  gui().frame();
  EXPECT_FALSE(gui().shows("Game folder found."));
  pkg_.write("game/sce_sys/param.sfo", "sfo");
  gui().frame();
  EXPECT_TRUE(gui().shows("Game folder found."));

  pkg_.write("typed/sce_sys/param.sfo", "sfo");
  gui().click("##game");
  gui().key(SDL_SCANCODE_END);
  gui().frame();
  gui().type("/../typed");
  gui().frame(2);
  EXPECT_EQ(folder_text(), game_dir() + "/../typed");
  EXPECT_TRUE(gui().shows("Game folder found.")) << gui().texts();
}

TEST_F(LauncherTab, PlayStartsAGameRunThatMinimisesAndComesBack) {
  hold_runs(0);
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(state().child) << state().status;
  EXPECT_EQ(g_calls.minimise, 1);  // in the frame of the click
  EXPECT_EQ(g_calls.last_window, state().window);
  EXPECT_EQ(g_calls.bring_back, 0);
  gui().frame();
  EXPECT_TRUE(gui().item("RUNNING..."));
  EXPECT_FALSE(gui().item("PLAY"));
  EXPECT_TRUE(gui().shows("Game running. This window returns when it closes."));
  EXPECT_EQ(g_calls.minimise, 1);
  EXPECT_EQ(state().mode, kGameRun);

  // While it runs: Browse, the close button and the run buttons do nothing.
  gui().click("Browse");
  EXPECT_TRUE(g_calls.dialogs.empty());
  EXPECT_FALSE(state().picker.open);
  gui().click("##close");
  EXPECT_FALSE(state().quit);
  const std::intptr_t running = state().child->native;
  gui().click("Install Volume Keys...");
  gui().click("RUNNING...");
  ASSERT_TRUE(state().child);
  EXPECT_EQ(state().child->native, running);
  EXPECT_EQ(state().mode, kGameRun);

  release();
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(g_calls.bring_back, 1);
  EXPECT_EQ(g_calls.last_window, state().window);
  gui().frame();
  EXPECT_TRUE(gui().item("PLAY"));
  EXPECT_FALSE(gui().shows("Game running."));
  EXPECT_EQ(state().status, "");
  EXPECT_EQ(state().notice, "");
}

TEST_F(LauncherTab, FailedGameRunShowsItsLineUntilTheNextStart) {
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  const std::string line =
      "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file; use Options > "
      "Open log folder.";
  EXPECT_EQ(state().status, line);
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000001).")) << gui().texts();

  configure_fake_interpreter(pkg_, "exit 0\n");
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  EXPECT_EQ(state().status, "");
  EXPECT_FALSE(gui().shows("The game closed unexpectedly"));
}

TEST_F(LauncherTab, KeyInstallKeepsTheWindowAndDropsTheButtonOnceThreeKeysExist) {
  hold_runs(10);
  pkg_.write("dlc/QPRD40917/A/sce_sys/param.sfo", "sfo");
  pkg_.write("dlc/QPRD40917/B/sce_sys/param.sfo", "sfo");
  start(game_dir());
  ASSERT_EQ(state().keys_found, 2);
  gui().click("Install Volume Keys...");
  ASSERT_TRUE(state().child) << state().status;
  gui().frame();
  EXPECT_TRUE(gui().item("INSTALLING KEYS..."));
  EXPECT_TRUE(gui().shows("Installing volume keys..."));
  EXPECT_EQ(g_calls.minimise, 0);
  EXPECT_EQ(state().mode, kKeyInstallRun);

  pkg_.write("out/QPRD40917/player-content/dlc/C/sce_sys/param.sfo", "sfo");
  gui().frame();
  EXPECT_TRUE(gui().item("Install Volume Keys..."));  // counted again only when the run ends
  release();
  ASSERT_TRUE(wait_for_end());  // the last frame of this loop is the one that noticed the end
  EXPECT_FALSE(gui().item("Install Volume Keys..."));
  EXPECT_TRUE(gui().shows("Volume keys installed. They take effect the next time the game starts."));
  EXPECT_EQ(g_calls.bring_back, 1);  // even though it was never minimised
  EXPECT_EQ(g_calls.last_window, state().window);
}

TEST_F(LauncherTab, InstallButtonOnlyWhileFewerThanThreeKeysAreFound) {
  for (int keys = 0; keys <= 4; ++keys) {
    TempPackage pkg;
    for (int i = 0; i < keys; ++i) pkg.write("dlc/QPRD40917/K" + std::to_string(i) + "/sce_sys/param.sfo", "sfo");
    GuiHarness gui(pkg);
    gui.frame(2);
    EXPECT_EQ(gui.item("Install Volume Keys...") != nullptr, keys < 3) << keys << " keys";
    EXPECT_TRUE(gui.item("PLAY"));
  }
}

TEST_F(LauncherTab, LineSetOnAnotherTabIsShownOnReturn) {
  hold_runs(1);
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(state().child);
  gui().click("OPTIONS");
  ASSERT_EQ(state().tab, kTabOptions);
  release();
  ASSERT_TRUE(wait_for_end());
  EXPECT_FALSE(state().status.empty());
  EXPECT_FALSE(gui().shows("The game closed unexpectedly"));
  gui().click("LAUNCHER");
  gui().frame();
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000001).")) << gui().texts();
}

TEST_F(LauncherTab, BrowseAsksForOneDialogAndTakesItsAnswer) {
  start(game_dir());
  state().status = "an old error";
  state().notice = "an old notice";
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 1u);
  const DialogRequest request = g_calls.dialogs[0];
  EXPECT_EQ(request.callback, &folder_cb);
  EXPECT_EQ(request.user, &state().picker);
  EXPECT_EQ(request.window, state().window);
  EXPECT_EQ(request.location, game_dir());
  EXPECT_FALSE(request.allow_many);
  EXPECT_TRUE(state().picker.open);

  gui().click("Browse");  // disabled while the dialog is open
  EXPECT_EQ(g_calls.dialogs.size(), 1u);

  // SDL answers on a thread of its own; the frame loop takes it on its next frame.
  std::thread([&] { answer(request, std::vector<std::string>{"/picked/folder", "/second"}); }).join();
  gui().frame();
  EXPECT_EQ(folder_text(), "/picked/folder");
  EXPECT_EQ(state().status, "");
  EXPECT_EQ(state().notice, "an old notice");
  EXPECT_FALSE(state().picker.open);

  // A cancelled dialog changes nothing, not even the error line.
  state().status = "another error";
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 2u);
  EXPECT_EQ(g_calls.dialogs[1].location, "/picked/folder");
  std::thread([&] { answer(g_calls.dialogs[1], std::nullopt); }).join();
  gui().frame();
  EXPECT_EQ(folder_text(), "/picked/folder");
  EXPECT_EQ(state().status, "another error");
  EXPECT_FALSE(state().picker.open);
}

TEST_F(LauncherTab, DialogWithoutDefaultLocationAndAnswerBeforeItReturns) {
  start("");
  // Where no dialog service exists, SDL answers as a cancel at once, inside the call.
  g_calls.answer_inside_call = true;
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 1u);
  EXPECT_FALSE(g_calls.dialogs[0].location);
  gui().frame();
  EXPECT_FALSE(state().picker.open);
  EXPECT_EQ(folder_text(), "");

  g_calls.inside_answer = std::vector<std::string>{game_dir()};
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 2u);
  gui().frame();
  EXPECT_EQ(folder_text(), game_dir());
  EXPECT_TRUE(gui().shows("Game folder found."));
}

TEST(FolderCallback, TakesTheFirstPathOrNothing) {
  struct Case {
    const char* name;
    std::optional<std::vector<const char*>> list;
    std::string expected;
  };
  const Case cases[] = {
      {"error", std::nullopt, ""},
      {"cancel", std::vector<const char*>{nullptr}, ""},
      {"one", std::vector<const char*>{"/a b/c", nullptr}, "/a b/c"},
      {"several", std::vector<const char*>{"/first", "/second", nullptr}, "/first"},
  };
  for (const Case& c : cases) {
    FolderPicker picker;
    picker.path = "stale";
    folder_cb(&picker, c.list ? c.list->data() : nullptr, 0);
    EXPECT_TRUE(picker.done) << c.name;
    EXPECT_EQ(picker.path, c.expected) << c.name;
  }
}

TEST(FolderCallback, HandOverCutsLongPathsAndNeedsTheDialogOpen) {
  auto state = std::make_unique<LauncherState>();
  const std::string long_path = "/" + std::string(5000, 'p');
  const char* list[] = {long_path.c_str(), nullptr};

  folder_cb(&state->picker, list, 0);
  take_folder_answer(*state);  // no dialog was asked for: nothing is taken
  EXPECT_EQ(state->game_folder[0], '\0');

  state->picker.open = true;
  take_folder_answer(*state);
  EXPECT_EQ(std::string(state->game_folder.data()), long_path.substr(0, kGameFolderBytes - 1));
  EXPECT_FALSE(state->picker.open);
  EXPECT_FALSE(state->picker.done);

  state->picker.open = true;  // waiting, no answer yet
  take_folder_answer(*state);
  EXPECT_TRUE(state->picker.open);
}

TEST(FolderFound, NeedsParamSfoAsARegularFile) {
  TempPackage pkg;
  pkg.write("g/sce_sys/param.sfo", "sfo");
  fs::create_directories(pkg / "d" / "sce_sys" / "param.sfo");
  EXPECT_TRUE(folder_found(platform::utf8_from_path(pkg / "g")));
  EXPECT_TRUE(folder_found(platform::utf8_from_path(pkg / "g") + "/"));
  EXPECT_FALSE(folder_found(platform::utf8_from_path(pkg / "d")));
  EXPECT_FALSE(folder_found(""));
  EXPECT_FALSE(folder_found("\xFF\xFE\xC3"));
  EXPECT_FALSE(folder_found(std::string(5000, 'z')));
}

#ifndef _WIN32
TEST_F(LauncherTab, FolderNameThatIsNotUtf8IsCheckedAndHandedOverAsItIs) {
  const std::string folder = platform::utf8_from_path(pkg_.root()) + "/bad \xFF\xFE name";
  pkg_.write(fs::path("bad \xFF\xFE name") / "sce_sys" / "param.sfo", "sfo");
  start(folder);
  EXPECT_TRUE(gui().shows("Game folder found."));
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  const auto record = fake_record(pkg_);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->args.size(), 3u);
  EXPECT_EQ(record->args[2], folder);
}

TEST_F(LauncherTab, SystemQuitEndsTheLoopAndLeavesTheChildRunning) {
  hold_runs(0);
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(state().child);
  const pid_t pid = static_cast<pid_t>(state().child->native);

  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  gui().push(quit);
  run_frame_loop(state());  // returns after the frame that took the request
  EXPECT_TRUE(state().quit);
  gui_.reset();  // shut-down lets go of the child

  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the child should still run";
  release();
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(LauncherTab, WindowCloseRequestAlsoEndsTheLoopWhileAChildRuns) {
  hold_runs(0);
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(state().child);
  SDL_Event close{};
  close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  gui().push(close);
  gui().frame();
  EXPECT_TRUE(state().quit);
}
#endif

}  // namespace
