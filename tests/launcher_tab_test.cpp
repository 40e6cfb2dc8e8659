// The LAUNCHER tab through the real frame function: the GAME FOLDER row and its folder dialog,
// PLAY and "Install Volume Keys...", the lines a run leaves, and the window coming back.
//
// SDL's headless driver can neither minimise nor restore a window and has no folder dialog,
// so the tests watch the window layer's calls and take the folder dialog's place: each
// request is recorded so that a test can answer it the way SDL would, from any thread.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>

#include <csignal>
#endif

#include <imgui_internal.h>

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "models/folder/folder_lookout.h"
#include "models/folder/folder_picker.h"
#include "models/folder/meant_folder.h"
#include "models/run/runner.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "psf_writing.h"
#include "runs.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/frame.h"
#include "shell/window/desktop.h"
#include "shell/window/window.h"
#include "text/utf8.h"
#include "ui/text.h"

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
  std::vector<fs::path> opened_files;
};
WindowCalls g_calls;

void record_opened_file(const fs::path& file) { g_calls.opened_files.push_back(file); }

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
    previous_file_opener_ = platform::set_file_opener(&record_opened_file);
    install_fake_interpreter(pkg_);
    pkg_.write("game/sce_sys/param.sfo", "sfo");
  }
  void TearDown() override {
    if (gui_ && gui_->state().run.child) {
      release();
      wait_for_end();
    }
    gui_.reset();
    platform::set_file_opener(previous_file_opener_);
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
    configure_fake_interpreter(
        pkg_, "wait " + platform::utf8_from_path(pkg_ / "release") + "\nexit " + std::to_string(exit_code) + "\n");
  }
  void release() { pkg_.write("release", ""); }

  // Frames until the child is found ended, and one more, in which the disk's look after the
  // run (the volume keys, the log) has come in; false after the time limit.
  bool wait_for_end(std::chrono::seconds limit = 30s) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    bool ran = false;
    while (gui_->state().run.child) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(2ms);
      gui_->frame();
      ran = true;
    }
    if (ran) gui_->frame();
    return true;
  }

  std::string folder_text() { return std::string(state().folder.game_folder.data()); }

  // Clicks into the GAME FOLDER field and types `text` after what it holds.
  void type_after_folder(const std::string& text) {
    gui().click("##game");
    gui().key(SDL_SCANCODE_END);
    gui().frame();
    gui().type(text);
    gui().frame(3);  // the text reaches the field (after the key's release), then its answer
  }

  // Clicks PLAY and runs frames until the run is over and its end is drawn; false when it never
  // ended.
  bool play_to_the_end() {
    gui().click("PLAY");
    if (!wait_for_end()) return false;
    gui().frame();
    return true;
  }

  void write_sfo(const fs::path& folder, const std::string& bytes) {
    pkg_.write(folder / "sce_sys" / "param.sfo", bytes);
  }
  // Whether the last frame drew `line` as a whole line.
  bool shows_line(const std::string& line) {
    return ("\n" + gui().texts()).find("\n" + line + "\n") != std::string::npos;
  }

  // How far the tab's content area would have to scroll to show all it holds: 0 when it all fits.
  float content_overflow() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      if (window->Active && std::strstr(window->Name, "##content")) return window->ScrollMax.y;
    }
    ADD_FAILURE() << "no content area in the last frame";
    return -1;
  }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
  FolderDialog previous_dialog_ = nullptr;
  WindowWatcher previous_watcher_ = nullptr;
  platform::FileOpener previous_file_opener_ = nullptr;
};

TEST_F(LauncherTab, FolderRowSaysWhetherTheFolderIsUsable) {
  const std::string not_found =
      "No " + platform::utf8_from_path(fs::path("sce_sys") / "param.sfo") + " in that folder.";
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
    EXPECT_EQ(state().run.child.has_value(), c.playable);
    ASSERT_TRUE(wait_for_end());
    if (!c.playable) {
      gui().click("Install Volume Keys...");
      EXPECT_FALSE(state().run.child);
      EXPECT_FALSE(fake_record(pkg_));
    }
    clear_fake_record(pkg_);
    gui_.reset();
  }
}

TEST_F(LauncherTab, FolderCheckFollowsTheDiskAndTheTypedText) {
  start(game_dir());
  EXPECT_TRUE(gui().shows("Game folder found."));
  // Looked at again a quarter of a second after each answer while the window is seen.
  fs::remove(pkg_ / "game" / "sce_sys" / "param.sfo");
  EXPECT_TRUE(gui().frames_until([&] { return !gui().shows("Game folder found."); }, 2s));
  pkg_.write("game/sce_sys/param.sfo", "sfo");
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("Game folder found."); }, 2s));

  pkg_.write("typed/sce_sys/param.sfo", "sfo");
  type_after_folder("/../typed");
  EXPECT_EQ(folder_text(), game_dir() + "/../typed");
  EXPECT_TRUE(gui().shows("Game folder found.")) << gui().texts();
}

// PLAY with a change the game settings file cannot take: the game starts with what the file
// holds, and the tab says so in the warning colour until the run ends.
TEST_F(LauncherTab, PlayWithAKeptChangeSaysTheGameStartsWithTheFilesSettings) {
  constexpr const char* kLine =
      "Changes to kavri.ini could not be saved, so the game starts with the settings the file holds.";
  hold_runs(0);
  start(game_dir());
  platform::fail_temporary_files_as_disk_full(true);
  state().stores.game_settings.set("fps_limit", "60");
  gui().click("PLAY");
  platform::fail_temporary_files_as_disk_full(false);
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  gui().frame();
  EXPECT_TRUE(gui().shows(kLine)) << gui().texts();
  release();
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  EXPECT_FALSE(gui().shows(kLine)) << "the run it was about has ended";

  // Nothing kept: nothing said.
  hold_runs(0);
  gui().click("PLAY");
  ASSERT_TRUE(state().run.child);
  gui().frame();
  EXPECT_FALSE(gui().shows(kLine));
  release();
  ASSERT_TRUE(wait_for_end());
}

TEST_F(LauncherTab, PlayStartsAGameRunThatMinimisesAndComesBack) {
  hold_runs(0);
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  EXPECT_EQ(g_calls.minimise, 1);  // in the frame of the click
  EXPECT_EQ(g_calls.last_window, state().win.window);
  EXPECT_EQ(g_calls.bring_back, 0);
  gui().frame();
  EXPECT_TRUE(gui().item("RUNNING..."));
  EXPECT_FALSE(gui().item("PLAY"));
  EXPECT_TRUE(gui().shows("Game running. This window returns when it closes."));
  EXPECT_EQ(g_calls.minimise, 1);
  EXPECT_EQ(state().run.mode, kGameRun);

  // While it runs: Browse, the close button and the run buttons do nothing.
  gui().click("Browse");
  EXPECT_TRUE(g_calls.dialogs.empty());
  EXPECT_FALSE(state().folder.picker.open);
  gui().click("##close");
  EXPECT_FALSE(state().quit);
  const std::intptr_t running = state().run.child->native;
  gui().click("Install Volume Keys...");
  gui().click("RUNNING...");
  ASSERT_TRUE(state().run.child);
  EXPECT_EQ(state().run.child->native, running);
  EXPECT_EQ(state().run.mode, kGameRun);

  release();
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(g_calls.bring_back, 1);
  EXPECT_EQ(g_calls.last_window, state().win.window);
  gui().frame();
  EXPECT_TRUE(gui().item("PLAY"));
  EXPECT_FALSE(gui().shows("Game running."));
  EXPECT_EQ(status_of(state().run), "");
  EXPECT_EQ(notice_of(state().run), "");
}

TEST_F(LauncherTab, FailedGameRunShowsItsLineUntilTheNextStart) {
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  const std::string line = "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file.";
  EXPECT_EQ(status_of(state().run), line);
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000001).")) << gui().texts();

  configure_fake_interpreter(pkg_, "exit 0\n");
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  EXPECT_EQ(status_of(state().run), "");
  EXPECT_FALSE(gui().shows("The game closed unexpectedly"));
}

TEST_F(LauncherTab, KeyInstallKeepsTheWindowAndDropsTheButtonOnceThreeKeysExist) {
  hold_runs(10);
  pkg_.write("dlc/QPRD40917/A/sce_sys/param.sfo", "sfo");
  pkg_.write("dlc/QPRD40917/B/sce_sys/param.sfo", "sfo");
  start(game_dir());
  ASSERT_EQ(state().run.keys_found, 2);
  gui().click("Install Volume Keys...");
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  gui().frame();
  EXPECT_TRUE(gui().item("INSTALLING KEYS..."));
  EXPECT_TRUE(gui().shows("Installing volume keys..."));
  EXPECT_EQ(g_calls.minimise, 0);
  EXPECT_EQ(state().run.mode, kKeyInstallRun);

  pkg_.write("out/QPRD40917/player-content/dlc/C/sce_sys/param.sfo", "sfo");
  gui().frame();
  EXPECT_TRUE(gui().item("Install Volume Keys..."));  // counted again only when the run ends
  release();
  ASSERT_TRUE(wait_for_end());
  EXPECT_FALSE(gui().item("Install Volume Keys..."));
  EXPECT_TRUE(gui().shows("Volume keys installed. They take effect the next time the game starts."));
  EXPECT_EQ(g_calls.bring_back, 1);  // even though it was never minimised
  EXPECT_EQ(g_calls.last_window, state().win.window);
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
  ASSERT_TRUE(state().run.child);
  gui().click("OPTIONS");
  ASSERT_EQ(state().tab, kTabOptions);
  release();
  ASSERT_TRUE(wait_for_end());
  EXPECT_FALSE(status_of(state().run).empty());
  EXPECT_FALSE(gui().shows("The game closed unexpectedly"));
  gui().click("LAUNCHER");
  gui().frame();
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000001).")) << gui().texts();
}

TEST_F(LauncherTab, BrowseAsksForOneDialogAndTakesItsAnswer) {
  start(game_dir());
  state().run.outcome = failed_run();
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 1u);
  const DialogRequest request = g_calls.dialogs[0];
  EXPECT_EQ(request.callback, &folder_cb);
  EXPECT_EQ(request.user, &state().folder.picker);
  EXPECT_EQ(request.window, state().win.window);
  EXPECT_EQ(request.location, game_dir());
  EXPECT_FALSE(request.allow_many);
  EXPECT_TRUE(state().folder.picker.open);

  gui().click("Browse");  // disabled while the dialog is open
  EXPECT_EQ(g_calls.dialogs.size(), 1u);

  // SDL answers on a thread of its own; the frame loop takes it on its next frame.
  std::thread([&] { answer(request, std::vector<std::string>{"/picked/folder", "/second"}); }).join();
  gui().frame();
  EXPECT_EQ(folder_text(), "/picked/folder");
  EXPECT_EQ(status_of(state().run), "");
  EXPECT_FALSE(state().folder.picker.open);

  // A cancelled dialog (an empty list) changes nothing, not even the error line.
  state().run.outcome = failed_run();
  const std::string error = status_of(state().run);
  ASSERT_FALSE(error.empty());
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 2u);
  EXPECT_EQ(g_calls.dialogs[1].location, "/picked/folder");
  std::thread([&] { answer(g_calls.dialogs[1], std::vector<std::string>{}); }).join();
  gui().frame();
  EXPECT_EQ(folder_text(), "/picked/folder");
  EXPECT_EQ(status_of(state().run), error);
  EXPECT_FALSE(state().folder.picker.open);

  // A folder taken leaves the green line of a key install as it is: it is no problem.
  state().run.outcome = keys_installed();
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 3u);
  std::thread([&] { answer(g_calls.dialogs[2], std::vector<std::string>{"/another/folder"}); }).join();
  gui().frame();
  EXPECT_EQ(folder_text(), "/another/folder");
  EXPECT_EQ(notice_of(state().run), "Volume keys installed. They take effect the next time the game starts.");
}

TEST_F(LauncherTab, DialogThatCannotOpenSaysSoAndAnswersBeforeItReturns) {
  start("");
  // Where the desktop has no dialog service, SDL answers at once, inside the call, with no
  // list at all: the status line says so, the field stays.
  g_calls.answer_inside_call = true;
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 1u);
  EXPECT_FALSE(g_calls.dialogs[0].location);
  gui().frame();
  EXPECT_FALSE(state().folder.picker.open);
  EXPECT_EQ(folder_text(), "");
  EXPECT_TRUE(state().run.dialog_failed);
  EXPECT_TRUE(gui().shows("No folder dialog is available on this system;")) << gui().texts();

  // A cancel, an empty list, is no failure: the line stays as it was.
  g_calls.inside_answer = std::vector<std::string>{};
  gui().click("Browse");
  gui().frame();
  EXPECT_FALSE(state().folder.picker.open);
  EXPECT_TRUE(state().run.dialog_failed);

  // A folder from a dialog that works after all takes the line away.
  g_calls.inside_answer = std::vector<std::string>{game_dir()};
  gui().click("Browse");
  ASSERT_EQ(g_calls.dialogs.size(), 3u);
  gui().frame(2);  // the folder taken, then the disk's answer about it
  EXPECT_EQ(folder_text(), game_dir());
  EXPECT_FALSE(state().run.dialog_failed);
  EXPECT_FALSE(gui().shows("No folder dialog"));
  EXPECT_TRUE(gui().shows("Game folder found."));
}

const std::string kFirstRunHint = "First run on v01.00 files asks for the v01.03 update PKG.";

TEST_F(LauncherTab, FoundFolderSaysWhichGameItHoldsAndWhetherItIsUpToDate) {
  using namespace psf_writing;
  const std::string valid = bytes_of(game_table("Kavri", "QPRD40917", "01.03"));
  const struct {
    const char* name;
    std::string sfo;
    std::string found_line;
    bool another_game;
    std::string last_line;
  } cases[] = {
      {"up to date", valid, "Game folder found: Kavri (v01.03)", false, "Game files are up to date (v01.03)."},
      {"newer", bytes_of(game_table("Kavri", "QPRD40917", "02.01")), "Game folder found: Kavri (v02.01)", false,
       "Game files are up to date (v02.01)."},
      {"first release", bytes_of(game_table("Kavri", "QPRD40917", "01.00")), "Game folder found: Kavri (v01.00)", false,
       kFirstRunHint},
      {"just before the update", bytes_of(game_table("Kavri", "QPRD40917", "01.02")),
       "Game folder found: Kavri (v01.02)", false, kFirstRunHint},
      {"another game",
       bytes_of(game_table("Other \xC3\x89"
                           "dition",
                           "CUSA00001", "01.03")),
       "Game folder found: Other \xC3\x89"
       "dition (v01.03)",
       true, "Game files are up to date (v01.03)."},
      {"no version", bytes_of(Table{{text("TITLE", "Kavri"), text("TITLE_ID", "QPRD40917")}}),
       "Game folder found: Kavri", false, kFirstRunHint},
      {"no identifier", bytes_of(Table{{text("APP_VER", "01.03"), text("TITLE", "Kavri")}}),
       "Game folder found: Kavri (v01.03)", false, "Game files are up to date (v01.03)."},
      {"not a PSF table", "sfo", "Game folder found.", false, kFirstRunHint},
      {"a table cut short", valid.substr(0, valid.size() / 2), "Game folder found.", false, kFirstRunHint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_sfo("game", c.sfo);
    start(game_dir());
    EXPECT_TRUE(shows_line(c.found_line)) << gui().texts();
    EXPECT_EQ(gui().shows("This folder holds another game (CUSA00001)."), c.another_game);
    EXPECT_TRUE(gui().shows(c.last_line)) << gui().texts();
    if (c.last_line != kFirstRunHint) EXPECT_FALSE(gui().shows(kFirstRunHint));
    EXPECT_EQ(content_overflow(), 0.0f);
    // Another game's folder may still be the right one (regional releases have their own
    // identifiers): PLAY stays for the launch script to decide.
    gui().click("PLAY");
    EXPECT_TRUE(state().run.child) << status_of(state().run);
    ASSERT_TRUE(wait_for_end());
    gui_.reset();
  }
}

TEST_F(LauncherTab, LongTitleIsCutToTheColumnAndKeepsTheVersion) {
  const std::string title = "A Title Far Too Long For The Column " + std::string(300, 'W');
  write_sfo("game", psf_writing::bytes_of(psf_writing::game_table(title, "QPRD40917", "01.03")));
  start(game_dir());
  const std::string& texts = gui().texts();
  const std::size_t line = texts.find("Game folder found: A Title Far Too Long");
  ASSERT_NE(line, std::string::npos) << texts;
  const std::string shown = texts.substr(line, texts.find('\n', line) - line);
  EXPECT_EQ(shown.substr(shown.size() - std::string("\u2026 (v01.03)").size()), "\u2026 (v01.03)") << shown;
  EXPECT_LT(shown.size(), 120u);
  EXPECT_EQ(content_overflow(), 0.0f);
}

// Text in any script is cut between whole characters: the part before the ellipsis is where the
// text itself may end, never inside a character's bytes, also after a broken sequence that the
// GUI library's measure reads as swallowing the next character's first bytes.
TEST_F(LauncherTab, LongTextsAreCutBetweenWholeCharacters) {
  std::string stars, broken = "\xE6";                             // a lead byte without the rest of its character
  for (int i = 0; i < 70; ++i) stars += "\xE6\x98\x9F";           // 星: 210 bytes, within a name's 255
  for (int i = 0; i < 40; ++i) broken += "\xE6\x97\xA5\xE2\x9C";  // 日, then a broken sequence
  const struct {
    const char* name;
    std::string title, folder;  // a long title, or a long folder name one level below the typed folder
  } cases[] = {
      {"a Japanese title", stars, ""},
      {"a Japanese folder", "", stars},
#ifndef _WIN32  // names on Linux are bytes, and need not be UTF-8
      {"a folder name with broken sequences", "", broken},
#endif
  };
  int picks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line_start = c.title.empty() ? "Did you mean " : "Game folder found: ";
    std::string cut_text = c.title;
    if (c.title.empty()) {
      const fs::path pick = pkg_ / ("pick" + std::to_string(++picks));  // holding this one game only
      write_sfo(pick / platform::path_from_utf8(c.folder), "sfo");
      start(platform::utf8_from_path(pick));
      cut_text = short_folder_name(pick / platform::path_from_utf8(c.folder));
    } else {
      write_sfo("game", psf_writing::bytes_of(psf_writing::game_table(c.title, "QPRD40917", "01.03")));
      start(game_dir());
    }
    const std::string& texts = gui().texts();
    const std::size_t line = texts.find(line_start);
    ASSERT_NE(line, std::string::npos) << texts;
    const std::string shown = texts.substr(line + line_start.size(), texts.find('\n', line) - line - line_start.size());
    const std::size_t ellipsis = shown.rfind("\u2026");
    ASSERT_NE(ellipsis, std::string::npos) << shown;
    EXPECT_LT(ellipsis, cut_text.size());
    EXPECT_EQ(shown.substr(0, ellipsis), cut_text.substr(0, ellipsis));
    EXPECT_EQ(utf8_cut(cut_text, ellipsis), ellipsis) << "cut inside a character: " << shown;
    EXPECT_EQ(content_overflow(), 0.0f);
    gui_.reset();
  }
}

TEST_F(LauncherTab, ParamSfoIsReadOncePerFolderChangeAndAfterARun) {
  using namespace psf_writing;
  const auto version = [&](const char* v) { write_sfo("game", bytes_of(game_table("Kavri", "QPRD40917", v))); };
  version("01.00");
  start(game_dir());
  EXPECT_TRUE(gui().shows("(v01.00)")) << gui().texts();

  // Frames that change nothing read nothing.
  version("01.03");
  gui().frame(3);
  EXPECT_TRUE(gui().shows("(v01.00)")) << gui().texts();

  // Another text in the field, though it names the same folder, is read anew.
  type_after_folder("/");
  ASSERT_EQ(folder_text(), game_dir() + "/");
  EXPECT_TRUE(gui().shows("Game folder found: Kavri (v01.03)")) << gui().texts();

  // A folder that is found again after it was not.
  fs::remove(pkg_ / "game" / "sce_sys" / "param.sfo");
  EXPECT_TRUE(gui().frames_until([&] { return !gui().shows("Game folder found"); }, 2s));
  version("01.05");
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("Game folder found: Kavri (v01.05)"); }, 2s))
      << gui().texts();

  // A run may update the game: its end reads the file again.
  hold_runs(0);
  gui().click("PLAY");
  ASSERT_TRUE(state().run.child);
  version("01.07");
  release();
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  EXPECT_TRUE(gui().shows("Game folder found: Kavri (v01.07)")) << gui().texts();
}

TEST_F(LauncherTab, FolderOneLevelOffOffersTheFolderMeant) {
  for (const char* game : {"pick/Game", "two/A", "two/B", "odd/X"}) write_sfo(game, "sfo");
  fs::create_directories(pkg_ / "pick" / "notes");
  pkg_.write("pick/readme.txt", "not a folder");
  fs::create_directories(pkg_ / "odd" / "Y" / "sce_sys" / "param.sfo");  // a directory: no game folder
  fs::create_directories(pkg_ / "lonely" / "sce_sys");
  const fs::path separator = fs::path("/").make_preferred();
  const struct {
    const char* name;
    fs::path typed;
    std::optional<fs::path> meant;
  } cases[] = {
      {"its sce_sys", pkg_ / "pick" / "Game" / "sce_sys", pkg_ / "pick" / "Game"},
      {"its sce_sys with a separator after it", (pkg_ / "pick" / "Game" / "sce_sys").native() + separator.native(),
       pkg_ / "pick" / "Game"},
      {"the folder holding it", pkg_ / "pick", pkg_ / "pick" / "Game"},
      {"a folder holding two games", pkg_ / "two", std::nullopt},
      {"one game beside a param.sfo that is a directory", pkg_ / "odd", pkg_ / "odd" / "X"},
      {"sce_sys without a game around it", pkg_ / "lonely" / "sce_sys", std::nullopt},
      {"a folder with no game near it", pkg_ / "pick" / "notes", std::nullopt},
      {"a missing folder", pkg_ / "nowhere", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(meant_folder(c.typed), c.meant);
    start(platform::utf8_from_path(c.typed));
    EXPECT_TRUE(gui().shows("No " + platform::utf8_from_path(fs::path("sce_sys") / "param.sfo") + " in that folder."));
    if (!c.meant) {
      EXPECT_FALSE(gui().shows("Did you mean"));
      EXPECT_FALSE(gui().item("Use it"));
      gui_.reset();
      continue;
    }
    EXPECT_TRUE(gui().shows("Did you mean " + short_folder_name(*c.meant) + "?")) << gui().texts();
    EXPECT_EQ(content_overflow(), 0.0f);
    gui().click("Use it");
    gui().frame();
    EXPECT_EQ(folder_text(), platform::utf8_from_path(*c.meant));
    EXPECT_TRUE(gui().shows("Game folder found."));
    EXPECT_FALSE(gui().shows("Did you mean"));
    gui_.reset();
  }
}

TEST_F(LauncherTab, FailedRunShowsItsLastLogLinesAndOpensThatLog) {
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  ASSERT_TRUE(play_to_the_end());
  ASSERT_FALSE(state().run.log_path.empty());
  // The newest lines, as many as the room under the buttons holds.
  for (const char* line : {"fake python: err 1", "fake python: out 2"}) {
    EXPECT_TRUE(gui().shows(line)) << line << "\n" << gui().texts();
  }
  EXPECT_FALSE(gui().shows(kFirstRunHint)) << "the log lines take its room";
  EXPECT_EQ(content_overflow(), 0.0f);
  ASSERT_TRUE(gui().item("Open log file"));
  gui().click("Open log file");
  ASSERT_EQ(g_calls.opened_files.size(), 1u);
  EXPECT_EQ(g_calls.opened_files[0], fs::absolute(state().run.log_path));

  // The next run takes the lines and the button away as it starts.
  hold_runs(0);
  gui().click("PLAY");
  ASSERT_TRUE(state().run.child);
  gui().frame();
  EXPECT_FALSE(gui().item("Open log file"));
  EXPECT_FALSE(gui().shows("fake python:"));
  release();
  ASSERT_TRUE(wait_for_end());
  gui().frame();
  EXPECT_FALSE(gui().item("Open log file"));
  EXPECT_TRUE(gui().shows(kFirstRunHint));

  // A failed run without a log has nothing to open.
  configure_fake_interpreter(pkg_, "exit 1\n");
  state().options.log_to_file = false;
  ASSERT_TRUE(play_to_the_end());
  EXPECT_TRUE(gui().shows("Turn on \"Write log file\" in Options")) << gui().texts();
  EXPECT_FALSE(gui().item("Open log file"));
  EXPECT_FALSE(gui().shows("fake python:"));
  EXPECT_EQ(g_calls.opened_files.size(), 1u);
}

// Where each control stands, by its label, in the last frame.
std::vector<std::pair<std::string, ImVec2>> control_places(const GuiHarness& gui) {
  std::vector<std::pair<std::string, ImVec2>> places;
  for (const char* label : {"##game", "Browse", "PLAY", "Install Volume Keys...", "LAUNCHER", "OPTIONS"}) {
    const HarnessItem* item = gui.item(label);
    if (item) places.emplace_back(label, item->min);
  }
  return places;
}

TEST_F(LauncherTab, LinesThatComeAndGoNeverMoveTheControls) {
  write_sfo("other", psf_writing::bytes_of(psf_writing::game_table("Other", "CUSA00001", "01.03")));
  write_sfo("holder/Game", "sfo");
  const struct {
    const char* name;
    std::string folder;
    std::string line;
  } cases[] = {
      {"no folder", "", "Choose your extracted"},
      {"found", game_dir(), "Game folder found."},
      {"another game's folder", platform::utf8_from_path(pkg_ / "other"), "This folder holds another game"},
      {"not found", platform::utf8_from_path(pkg_ / "nowhere"), "in that folder."},
      {"did you mean", platform::utf8_from_path(pkg_ / "holder"), "Did you mean"},
  };
  std::vector<std::pair<std::string, ImVec2>> first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.folder);
    EXPECT_TRUE(gui().shows(c.line)) << gui().texts();
    const auto places = control_places(gui());
    if (first.empty()) first = places;
    ASSERT_EQ(places.size(), first.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].first, first[i].first);
      EXPECT_EQ(places[i].second.x, first[i].second.x) << places[i].first;
      EXPECT_EQ(places[i].second.y, first[i].second.y) << places[i].first;
    }
    EXPECT_EQ(content_overflow(), 0.0f);
    gui_.reset();
  }
}

TEST_F(LauncherTab, LogLinesThatDoNotFitAreLeftOutRatherThanScrolled) {
  // The folder row keeps room for another game's line whether or not it shows; the log lines
  // take what is left under the buttons, newest first.
  write_sfo("game", psf_writing::bytes_of(psf_writing::game_table("Other", "CUSA00001", "01.03")));
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  ASSERT_TRUE(play_to_the_end());
  gui().frame();
  EXPECT_TRUE(gui().shows("This folder holds another game (CUSA00001)."));
  EXPECT_FALSE(gui().shows("fake python: out 1"));
  EXPECT_TRUE(gui().shows("fake python: err 1")) << gui().texts();
  EXPECT_TRUE(gui().shows("fake python: out 2"));
  EXPECT_TRUE(gui().item("Open log file"));
  EXPECT_EQ(content_overflow(), 0.0f);
}

TEST_F(LauncherTab, LongLogLinesAreCutToTheColumn) {
  pkg_.write("output.txt", std::string(300, 'M') + "\n" + std::string(500, 'L') + "\nshort\n");
  configure_fake_interpreter(pkg_, "exit 1\nprint " + platform::utf8_from_path(pkg_ / "output.txt") + "\n");
  start(game_dir());
  ASSERT_TRUE(play_to_the_end());
  const HarnessItem* button = gui().item("Open log file");
  ASSERT_TRUE(button);
  EXPECT_LE(button->max.x, 36 + 452) << "the button stays inside the column";
  EXPECT_TRUE(shows_line("short")) << gui().texts();
  for (const char letter : {'L'}) {
    const std::size_t start = gui().texts().find(std::string(10, letter));
    ASSERT_NE(start, std::string::npos) << letter;
    // The line ends at the line's end, or where the button beside it starts.
    const std::string row = gui().texts().substr(start, gui().texts().find('\n', start) - start);
    const std::string shown = row.substr(0, row.find(" [ "));
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << row;
    EXPECT_LT(shown.size(), 60u) << shown;
  }
  EXPECT_EQ(content_overflow(), 0.0f);
}

// A log that ends in a line longer than what is read of it, without a blank: that line's end
// shows, cut at its start to the column between whole characters.
TEST_F(LauncherTab, ALastLogLineLongerThanWhatIsReadShowsItsEndCutToTheColumn) {
  const std::string check = "\xE2\x9C\x93";
  std::string line;
  for (std::size_t i = 0; i < kLogTailBytes / check.size() + 100; ++i) line += check;
  pkg_.write("output.txt", "before\n" + line + "the-end\n");
  configure_fake_interpreter(pkg_, "exit 1\nprint " + platform::utf8_from_path(pkg_ / "output.txt") + "\n");
  start(game_dir());
  ASSERT_TRUE(play_to_the_end());
  const HarnessItem* shown = nullptr;
  for (const HarnessItem& item : gui().items()) {
    if (item.label.ends_with("the-end")) shown = &item;
  }
  ASSERT_TRUE(shown) << gui().texts();
  const std::string ellipsis = "\u2026";
  ASSERT_TRUE(shown->label.starts_with(ellipsis + check)) << shown->label;
  const std::string checks = shown->label.substr(ellipsis.size(), shown->label.size() - ellipsis.size() - 7);
  for (std::size_t at = 0; at < checks.size(); at += check.size()) EXPECT_EQ(checks.substr(at, check.size()), check);
  // As much of the end as the column holds, left of the button.
  const HarnessItem* button = gui().item("Open log file");
  ASSERT_TRUE(button);
  EXPECT_LE(shown->max.x, button->min.x);
  EXPECT_GT(shown->max.x - shown->min.x, 0.8f * (button->min.x - shown->min.x));
  EXPECT_EQ(content_overflow(), 0.0f);
}

TEST_F(LauncherTab, DialogFailureGoesBesideAFailedRunsReportAndLeavesIt) {
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  ASSERT_TRUE(play_to_the_end());
  const std::string report = status_of(state().run);
  ASSERT_TRUE(gui().item("Open log file"));
  g_calls.answer_inside_call = true;  // with no list: no dialog could be shown
  gui().click("Browse");
  gui().frame();
  EXPECT_EQ(status_of(state().run), report);
  EXPECT_TRUE(state().run.dialog_failed);
  EXPECT_TRUE(gui().shows("The game closed unexpectedly (exit code 0x00000001).")) << gui().texts();
  EXPECT_TRUE(gui().shows("No folder dialog is available on this system;"));
  EXPECT_TRUE(gui().item("Open log file"));
  EXPECT_TRUE(gui().shows("fake python: out 2"));
  EXPECT_EQ(content_overflow(), 0.0f);
}

TEST_F(LauncherTab, AFailedRunsLogThatIsGoneOrEmptyLeavesNoButtonOrKeepsTheHint) {
  configure_fake_interpreter(pkg_, "exit 1\n");
  start(game_dir());
  // The stand-in takes its log away before it ends: nothing to open, the hint stays.
  configure_fake_interpreter(pkg_, "exit 1\n");
  ASSERT_TRUE(play_to_the_end());
  // The disk worker that read its tail may still hold it for a moment on Windows.
  EXPECT_TRUE(gui().frames_until([&] {
    std::error_code ec;
    return fs::remove(state().run.log_path, ec) && !ec;
  }));
  state().run.outcome = {};
  state().run.failed_log.reset();
  finish_run_end(state().run, 1, look_after_run(run_end_question(state().run, {})));
  gui().frame();
  EXPECT_TRUE(gui().shows("The log file is no longer there")) << gui().texts();
  EXPECT_FALSE(gui().shows("Details were saved"));
  EXPECT_FALSE(gui().item("Open log file"));
  EXPECT_TRUE(gui().shows(kFirstRunHint));

  EXPECT_EQ(content_overflow(), 0.0f);

  // A log that is there but holds nothing after its header: its button, which takes the room
  // the hint had; the column does not scroll for the hint.
  pkg_.write(state().run.log_path, std::string(state().run.log_header_bytes, 'h'));
  state().run.outcome = {};
  finish_run_end(state().run, 1, look_after_run(run_end_question(state().run, {})));
  gui().frame();
  EXPECT_TRUE(gui().shows("Details were saved to the log file."));
  EXPECT_TRUE(gui().item("Open log file"));
  EXPECT_FALSE(gui().shows("fake python"));
  gui().frame();
  EXPECT_EQ(content_overflow(), 0.0f);
}

// A disk that answers only when the test lets it: each look at a folder waits at the gate.
struct SlowDisk {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::string only;                // when set, only a look at this text waits; others pass
  std::vector<std::string> asked;  // the texts looked at, in order
};
SlowDisk& slow_disk() {
  static SlowDisk* disk = new SlowDisk;  // outlives a worker thread abandoned at a closed gate
  return *disk;
}
FolderReport slow_look(std::string_view folder, const fs::path& package_root, FolderReport previous) {
  SlowDisk& disk = slow_disk();
  {
    std::unique_lock<std::mutex> lock(disk.mutex);
    disk.asked.emplace_back(folder);
    disk.opened.wait(lock, [&] { return disk.open || (!disk.only.empty() && disk.only != folder); });
  }
  return look_at_folder(folder, package_root, std::move(previous));
}
void set_gate(bool open) {
  std::lock_guard<std::mutex> lock(slow_disk().mutex);
  slow_disk().open = open;
  slow_disk().opened.notify_all();
}
std::size_t looks() {
  std::lock_guard<std::mutex> lock(slow_disk().mutex);
  return slow_disk().asked.size();
}

class SlowFolder : public LauncherTab {
 protected:
  void SetUp() override {
    LauncherTab::SetUp();
    {
      std::lock_guard<std::mutex> lock(slow_disk().mutex);
      slow_disk().asked.clear();
      slow_disk().only.clear();
    }
    set_gate(false);
    previous_look_ = set_folder_look(&slow_look);
  }
  void TearDown() override {
    LauncherTab::TearDown();
    set_gate(true);  // lets a worker left at the gate finish
    set_folder_look(previous_look_);
  }
  // The launcher on a game folder whose disk does not answer yet; frames never wait for it.
  GuiHarness& start_slow(const std::string& folder_line) {
    remember_folder(folder_line);
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->wait_for_disk(false);
    gui_->frame(2);
    return *gui_;
  }
  FolderLook previous_look_ = nullptr;
};

TEST_F(SlowFolder, FramesGoOnTheRowSaysItIsLookingAndPlayWaitsForTheAnswer) {
  start_slow(game_dir());
  EXPECT_FALSE(gui().shows("Game folder found.")) << gui().texts();
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("Checking the game folder\u2026"); }, 5s)) << gui().texts();
  // Clicks land while the disk keeps its answer: the tabs switch, PLAY starts nothing.
  gui().click("OPTIONS");
  EXPECT_EQ(state().tab, kTabOptions);
  gui().click("LAUNCHER");
  gui().frame();
  gui().click("PLAY");
  EXPECT_FALSE(state().run.child);
  EXPECT_FALSE(fake_record(pkg_));

  set_gate(true);
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("Game folder found."); }, 5s)) << gui().texts();
  EXPECT_FALSE(gui().shows("Checking the game folder"));
  hold_runs(0);
  gui().click("PLAY");
  EXPECT_TRUE(state().run.child) << status_of(state().run);
  release();
}

TEST_F(SlowFolder, OnlyTheNewestTextIsAnsweredAfterAHundredChanges) {
  start_slow(game_dir());
  ASSERT_EQ(looks(), 1u);  // the first look waits at the gate
  for (int i = 0; i < 100; ++i) {
    set_game_folder(state().folder.game_folder, game_dir() + "/../game" + std::string(i % 2, '/'));
    gui().frame();
  }
  set_game_folder(state().folder.game_folder, platform::utf8_from_path(pkg_ / "nowhere"));
  gui().frame();
  set_gate(true);
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("in that folder."); }, 5s)) << gui().texts();
  EXPECT_TRUE(state().folder.view.current);
  EXPECT_EQ(state().folder.folder_report.folder, platform::utf8_from_path(pkg_ / "nowhere"));
  // The look in flight, then the newest text; of the hundred between, only those a fresh lane
  // took while the look in hand was kept (once a quarter second, a few at most) were read.
  std::lock_guard<std::mutex> lock(slow_disk().mutex);
  ASSERT_GE(slow_disk().asked.size(), 2u);
  EXPECT_LE(slow_disk().asked.size(), static_cast<std::size_t>(kMostThreadsStuck + 2));
  EXPECT_EQ(slow_disk().asked.back(), platform::utf8_from_path(pkg_ / "nowhere"));
}

// A folder whose disk never answers holds up only its own question: the row says the folder
// is not answering, a healthy folder typed in is found, and a run's end is told.
TEST_F(SlowFolder, AFolderThatNeverAnswersHoldsUpNothingElse) {
  const std::string hung = platform::utf8_from_path(pkg_ / "asleep");
  {
    std::lock_guard<std::mutex> lock(slow_disk().mutex);
    slow_disk().only = hung;
  }
  start_slow(hung);
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("The game folder is not answering."); }, 10s))
      << gui().texts();
  EXPECT_FALSE(state().run.child);

  // Typed in while the old look still hangs: found, and PLAY takes it.
  set_game_folder(state().folder.game_folder, game_dir());
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("Game folder found."); }, 5s)) << gui().texts();
  EXPECT_FALSE(gui().shows("not answering"));

  // The run ends while the folder's disk goes to sleep again: the look after the run (the keys,
  // the log) does not wait behind the folder's, so the red line comes.
  configure_fake_interpreter(pkg_, "exit 3\n");
  {
    std::lock_guard<std::mutex> lock(slow_disk().mutex);
    slow_disk().only = game_dir();
  }
  gui().click("Install Volume Keys...");
  ASSERT_TRUE(gui().frames_until([&] { return !state().run.child; }, 30s));
  EXPECT_TRUE(
      gui().frames_until([&] { return gui().shows("Installing the volume keys failed (exit code 0x00000003)."); }, 5s))
      << gui().texts();
}

// After a run PLAY takes the keyboard focus, once the disk has said the game folder is there.
// A user who meanwhile clicked into the folder field keeps the focus: every character typed
// lands, however long the disk takes (PLAY once took it after the second character, while the
// row still showed the answer for the text before it).
TEST_F(SlowFolder, EveryCharacterTypedIntoTheFolderFieldAfterARunLandsWhileTheDiskIsLate) {
  set_gate(true);
  start_slow(game_dir());
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("Game folder found."); }, 5s)) << gui().texts();
  hold_runs(1);
  gui().click("Install Volume Keys...");
  ASSERT_TRUE(state().run.child) << status_of(state().run);
  // The folder's disk stops answering while the keys are installed: the row says it is looking.
  set_gate(false);
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("Checking the game folder\u2026"); }, 5s)) << gui().texts();
  release();
  ASSERT_TRUE(wait_for_end());
  ASSERT_TRUE(gui().frames_until([&] { return state().pads.input_gate.open(); }, 5s)) << "keys still shut out";

  gui().click("##game");
  gui().key(SDL_SCANCODE_END);
  gui().frame(2);
  const std::string typed = "/and/further";
  for (const char c : typed) {  // a character a frame, as a hand types
    gui().type(std::string(1, c));
    gui().frame();
  }
  gui().frame();
  EXPECT_EQ(folder_text(), game_dir() + typed);
}

TEST_F(SlowFolder, AFolderThatNeverAnswersDoesNotHoldTheLauncherAtExit) {
  start_slow(game_dir());
  ASSERT_TRUE(gui().frames_until([&] { return gui().shows("Checking the game folder\u2026"); }, 5s));
  EXPECT_TRUE(state().disk.busy());
  gui_.reset();  // shuts down, SDL gone, with the look still waiting at the gate: never joined
  EXPECT_EQ(looks(), 1u);
}

// A relative folder names the folder below the package root, where the launch script starts:
// it is checked there, whatever the launcher's own current directory, and handed over as typed.
TEST_F(LauncherTab, ARelativeFolderIsCheckedWhereTheScriptStartsAndHandedOverAsTyped) {
  const fs::path elsewhere = pkg_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere);  // as when the launcher is started from another folder
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{before};
  start("game");
  EXPECT_TRUE(gui().shows("Game folder found.")) << gui().texts();
  gui().click("PLAY");
  ASSERT_TRUE(wait_for_end());
  const auto record = fake_record(pkg_);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->args.size(), 3u);
  EXPECT_EQ(record->args[2], "game");
}

#ifndef _WIN32
// A folder the system cannot read says so, with the system's reason, instead of sending the
// player looking for another folder. (Windows reads a name too long as one that is not there.)
TEST_F(LauncherTab, AFolderThatCannotBeReadSaysWhy) {
  // A name longer than the file system takes fails in the system's own words.
  const std::string folder = platform::utf8_from_path(pkg_ / std::string(300, 'x'));
  start(folder);
  EXPECT_TRUE(gui().shows("That folder could not be read:")) << gui().texts();
  EXPECT_FALSE(gui().shows("sce_sys"));
  EXPECT_FALSE(state().folder.folder_report.read_error.empty());
}
#endif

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
  ASSERT_TRUE(state().run.child);
  const pid_t pid = static_cast<pid_t>(state().run.child->native);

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
  ASSERT_TRUE(state().run.child);
  SDL_Event close{};
  close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  gui().push(close);
  gui().frame();
  EXPECT_TRUE(state().quit);
}
#endif

}  // namespace
