// The launcher in every language, drawn headless as a player sees it: every tab at 100 % and
// 200 % in every state it can be in, with none of the launcher's own words cut, no text outside
// its column or over another item, and no scroll bar where the tab has none; a language switch
// while running; the first start in the system's language; and settings files that never change
// with the language.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "models/cache/cache_clearing.h"
#include "models/folder/folder_lookout.h"
#include "models/package/title_id.h"
#include "platform/platform.h"
#include "runs.h"
#include "screens/controls/layout.h"
#include "screens/kept_changes.h"
#include "screens/options/choices.h"
#include "shell/window/scale.h"
#include "text/language.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kGameIni = fs::path("out") / "QPRD40917" / "kavri.ini";
const fs::path kLauncherIni = fs::path("out") / "launcher.ini";

// Rectangles that share less than this much on either axis touch, they do not overlap: items
// laid side by side meet at their edges, and rounding leaves a fraction of a unit.
constexpr float kTouch = 1.0f;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool has_area(const HarnessItem& item) { return item.max.x - item.min.x > kTouch && item.max.y - item.min.y > kTouch; }

bool inside(const HarnessItem& inner, const HarnessItem& outer) {
  return inner.min.x >= outer.min.x - kTouch && inner.min.y >= outer.min.y - kTouch &&
         inner.max.x <= outer.max.x + kTouch && inner.max.y <= outer.max.y + kTouch;
}

bool overlap(const HarnessItem& a, const HarnessItem& b) {
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kTouch &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kTouch;
}

std::string describe(const HarnessItem& item) {
  std::ostringstream out;
  out << '"' << item.label << "\" (" << item.min.x << ',' << item.min.y << ")-(" << item.max.x << ',' << item.max.y
      << ')';
  return out.str();
}

// The items a player reads or uses: the windows and child regions the probe also names are not.
bool is_region(const HarnessItem& item) { return item.label.rfind("##launcher", 0) == 0; }

// What of `item` shows: the part inside its window's clip rectangle; nothing (no area) when it
// lies wholly outside, scrolled away.
HarnessItem visible_part(const HarnessItem& item) {
  HarnessItem part = item;
  part.min = ImVec2(std::max(item.min.x, item.clip_min.x), std::max(item.min.y, item.clip_min.y));
  part.max = ImVec2(std::min(item.max.x, item.clip_max.x), std::min(item.max.y, item.clip_max.y));
  return part;
}

// The regions that scroll by design: the OPTIONS rows and the CONTROLS list. Every other one
// (each tab's content area above all) shows all it holds.
bool scrolls_by_design(const ImGuiWindow& window) {
  const std::string name = window.Name;
  return name.find("##opts") != std::string::npos || name.find("##ctl_list") != std::string::npos;
}

// How far the last frame's content of `window` reaches past what it shows: the scroll bar it
// gets from the next frame on.
float overflow_of(const ImGuiWindow& window) {
  const float content = IM_TRUNC(window.DC.CursorMaxPos.y - window.DC.CursorStartPos.y);
  return content + window.WindowPadding.y * 2 - (window.InnerRect.Max.y - window.InnerRect.Min.y);
}

// Fails for every window of the last frame that would need a scroll bar it has none for, and
// every one that shows a horizontal one.
void expect_no_new_scroll_bar(const std::string& where) {
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (!window->Active || window->Hidden) continue;
    EXPECT_FALSE(window->ScrollbarX) << where << ": " << window->Name << " scrolls sideways";
    if (scrolls_by_design(*window) || (window->Flags & ImGuiWindowFlags_Popup) ||
        (window->Flags & ImGuiWindowFlags_Tooltip)) {
      continue;
    }
    EXPECT_LE(overflow_of(*window), kTouch) << where << ": " << window->Name << " holds more than it shows";
  }
}

// Fails for every item of the last frame that leaves its column (its window cuts it off at a
// side), every two that overlap where they show, every text of the launcher's own that shows
// cut, and every region that would scroll where it does not by design. An item wholly inside
// another is its text or its part (a button's label, a slider's frame). A quotation (a title,
// a folder's name, a log line) may show cut.
void expect_fits(const GuiHarness& gui, const std::string& where) {
  std::vector<HarnessItem> shown;
  for (const HarnessItem& item : gui.items()) {
    EXPECT_NE(item.cut, TextCut::kOwnWords) << where << ": " << describe(item) << " shows cut";
    if (is_region(item)) continue;
    const HarnessItem part = visible_part(item);
    if (!has_area(part)) continue;
    EXPECT_TRUE(item.min.x >= item.clip_min.x - kTouch && item.max.x <= item.clip_max.x + kTouch)
        << where << ": " << describe(item) << " leaves its column " << item.clip_min.x << ".." << item.clip_max.x;
    shown.push_back(part);
  }
  ASSERT_FALSE(shown.empty()) << where;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const HarnessItem& a = shown[i];
      const HarnessItem& b = shown[j];
      if ((a.id != 0 && a.id == b.id) || inside(a, b) || inside(b, a)) continue;
      EXPECT_FALSE(overlap(a, b)) << where << ": " << describe(a) << " overlaps " << describe(b);
    }
  }
  expect_no_new_scroll_bar(where);
}

// A quotation longer than its room shows cut, and the probe says it is a quotation: the test
// above tells the launcher's own words apart from it.
void expect_quotation_cut(const GuiHarness& gui, const std::string& where) {
  const auto quoted = [](const HarnessItem& item) { return item.cut == TextCut::kQuotation; };
  EXPECT_TRUE(std::any_of(gui.items().begin(), gui.items().end(), quoted)) << where << ": no quotation shows cut";
}

// Where the wheel scrolls each tab's column, in design units.
constexpr ImVec2 kOptionsColumn{260, 370};
constexpr ImVec2 kControlsList{900, 300};

void choose_language(GuiHarness& gui, const Language& language) {
  gui.state().options.language_choice = &language;
  gui.frame();
}

// ---- a disk the test stages ------------------------------------------------------------

// The GAME FOLDER row's answers, by the field's text, as the test sets them; a folder whose
// name starts with kAsleep is on a disk that answers only once woken.
constexpr const char* kAsleep = "asleep";
struct StagedDisk {
  std::mutex mutex;
  std::condition_variable woken;
  std::map<std::string, FolderReport, std::less<>> folders;
  bool awake = true;
  bool cache_awake = true;
};
StagedDisk& staged() {
  static StagedDisk* disk = new StagedDisk;  // outlives a worker thread the harness leaves behind
  return *disk;
}

FolderReport staged_look(std::string_view folder, const fs::path&, FolderReport) {
  std::unique_lock<std::mutex> lock(staged().mutex);
  if (folder.rfind(kAsleep, 0) == 0) staged().woken.wait(lock, [] { return staged().awake; });
  const auto it = staged().folders.find(folder);
  FolderReport report = it != staged().folders.end() ? it->second : FolderReport{};
  report.folder = std::string(folder);
  return report;
}

constexpr int kStuckCacheItems = 12345;
Emptying staged_emptying(const fs::path&) {
  std::unique_lock<std::mutex> lock(staged().mutex);
  staged().woken.wait(lock, [] { return staged().cache_awake; });
  Emptying emptying;
  emptying.stuck = kStuckCacheItems;
  return emptying;
}

void wake_disk(bool awake, bool cache_awake) {
  {
    std::lock_guard<std::mutex> lock(staged().mutex);
    staged().awake = awake;
    staged().cache_awake = cache_awake;
  }
  staged().woken.notify_all();
}

// Longer than any room: what a quotation may be cut to.
const std::string kLongTitle = "The Chronicles of the Long Title: A Game Whose Name Runs On and On Across the Line";
const std::string kLongFolder =
    "D:\\Spiele und Programme\\Heruntergeladen\\Ein sehr langer Ordnername\\QPRD40917-app-extracted";
const std::string kLongError =
    "The system's words for the failure, longer than the room the row keeps for them in any language, "
    "and longer again, and again, so that they never end where the room does";
const std::string kLongLogLine =
    "Traceback (most recent call last): File \"kavri_launch.py\", line 1234, in "
    "<module> main() and on to the end of a long line";

std::map<std::string, FolderReport, std::less<>> staged_folders() {
  FolderReport found;
  found.found = true;
  found.game = GameInfo{kLongTitle, std::string("CUSA00001"), std::string("01.00")};
  FolderReport up_to_date;
  up_to_date.found = true;
  up_to_date.game = GameInfo{std::string("Kavri"), std::string(kTitleId), std::string("01.03")};
  FolderReport meant;
  meant.meant = fs::path(kLongFolder);
  FolderReport unreadable;
  unreadable.read_error = kLongError;
  return {{"found", found}, {"up-to-date", up_to_date}, {"meant", meant}, {"unreadable", unreadable}};
}

// A state of the launcher the test lays out in every language: `name` for the failures' sake,
// `enter` puts the launcher there (frames included).
struct Stage {
  std::string name;
  std::function<void()> enter;
};

// ---- the fixture -----------------------------------------------------------------------

class EveryLanguage : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    staged().folders = staged_folders();
    wake_disk(true, true);
    previous_look_ = set_folder_look(&staged_look);
    previous_emptier_ = set_cache_emptier(&staged_emptying);
    install_fake_interpreter(pkg_);
    gui_ = std::make_unique<GuiHarness>(pkg_, HarnessDisplay{GetParam()});
  }
  void TearDown() override {
    wake_disk(true, true);
    if (gui_) {
      if (state().run.child) {
        pkg_.write("release", "");
        gui_->frames_until([&] { return !state().run.child; }, 30s);
      }
      set_language(kEnglish);
    }
    gui_.reset();
    set_cache_emptier(previous_emptier_);
    set_folder_look(previous_look_);
  }

  GuiHarness& gui() { return *gui_; }
  LauncherState& state() { return gui_->state(); }
  std::string where(const Language& language, const std::string& stage) const {
    return std::string(language.code) + " at " + std::to_string(static_cast<int>(GetParam() * 100)) + " %, " + stage;
  }

  // Every language in `stage` on the current tab: switched to, laid out in one frame (two the
  // first time, while its fonts come in), checked; `also` checks more of the same frame.
  void lay_out(const Stage& stage, const std::function<void(const Language&)>& also = {}) {
    stage.enter();
    for (const Language& language : kLanguages) {
      choose_language(gui(), language);
      if (seen_.insert(language.code).second) gui().frame();
      expect_fits(gui(), where(language, stage.name));
      if (also) also(language);
    }
  }

  void set_folder(const std::string& text) {
    set_game_folder(state().folder.game_folder, text);
    gui().frame(2);
  }

  // A run of `kind` started as PLAY starts it, held until released.
  void start_held_run(RunKind kind, int exit_code) {
    configure_fake_interpreter(
        pkg_, "wait " + platform::utf8_from_path(pkg_ / "release") + "\nexit " + std::to_string(exit_code) + "\n");
    fs::remove(pkg_ / "release");
    play(state(), kind);
    ASSERT_TRUE(state().run.child) << status_of(state().run);
  }
  void end_held_run() {
    pkg_.write("release", "");
    ASSERT_TRUE(gui().frames_until([&] { return !state().run.child && !state().run.ended_code; }, 30s));
    gui().frame();
  }

  // `store` keeps its changes for `reason` from now on, its file untried, until let go.
  static void hold(Ini& store, HeldReason reason) {
    store.disk.ask_save();
    store.disk.trouble(false, reason);
    store.disk.retry_at(std::numeric_limits<std::int64_t>::max());
  }
  static void let_go(Ini& store) { store.disk.written(0); }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
  std::set<std::string> seen_;
  FolderLook previous_look_ = nullptr;
  CacheEmptier previous_emptier_ = nullptr;
};

const HeldReason kHeldReasons[] = {HeldReason::no_permission, HeldReason::in_use,          HeldReason::disk_full,
                                   HeldReason::too_large,     HeldReason::unread_at_start, HeldReason::being_written,
                                   HeldReason::not_settings,  HeldReason::cannot_write};

// The failures a run can end in, each as the red line says it.
std::vector<RunOutcome> failed_outcomes() {
  std::vector<RunOutcome> outcomes = {{RunOutcome::kFilesMissing}, {RunOutcome::kStartFailed, kGameRun, 2}};
  for (const RunKind kind : {kGameRun, kKeyInstallRun}) {
    for (const LogState log : {LogState::kNone, LogState::kWritten, LogState::kGone, LogState::kNotWritten}) {
      if (kind == kKeyInstallRun && log == LogState::kNone) continue;  // a key install always logs
      outcomes.push_back({RunOutcome::kEnded, kind, 0, 0xC0000005u, log});
    }
  }
  return outcomes;
}

}  // namespace

// The LAUNCHER tab in every state of the GAME FOLDER row and after every kind of run. PLAY
// keeps its place whatever the row says.
TEST_P(EveryLanguage, LauncherFitsInEveryState) {
  state().tab = kTabLauncher;
  std::map<std::string, ImVec2> play_at;  // per language
  const auto play_stays = [&](const Language& language) {
    const HarnessItem* play = nullptr;
    for (const HarnessItem& item : gui().items()) {
      if (item.label.find("###play") != std::string::npos) play = &item;
    }
    ASSERT_NE(play, nullptr) << language.code;
    const auto [at, first] = play_at.emplace(language.code, play->min);
    EXPECT_EQ(at->second.y, play->min.y) << language.code << ": PLAY moved";
  };
  const auto play_stays_and_quotation_cut = [&](const Language& language) {
    play_stays(language);
    expect_quotation_cut(gui(), language.code);
  };
  lay_out({"first run", [&] { set_folder(""); }}, play_stays);
  lay_out({"found, another game's files", [&] { set_folder("found"); }}, play_stays_and_quotation_cut);
  lay_out({"found, up to date", [&] { set_folder("up-to-date"); }}, play_stays);
  lay_out({"did you mean", [&] { set_folder("meant"); }}, play_stays_and_quotation_cut);
  lay_out({"could not be read", [&] { set_folder("unreadable"); }}, play_stays_and_quotation_cut);
  lay_out({"no folder dialog", [&] { state().run.dialog_failed = true; }}, play_stays);
  state().run.dialog_failed = false;

  // A disk that does not answer: looking, then not answering.
  wake_disk(false, true);
  gui().wait_for_disk(false);
  int asked = 0;
  const auto look_again = [&] {
    set_game_folder(state().folder.game_folder, std::string(kAsleep) + std::to_string(asked++));
    ASSERT_TRUE(gui().frames_until([&] { return state().folder.view.checking; }, 5s));
  };
  lay_out({"checking", look_again}, [&](const Language& language) {
    play_stays(language);
    if (state().folder.view.not_answering) look_again();  // too slow a machine: ask again
  });
  lay_out({"not answering",
           [&] { ASSERT_TRUE(gui().frames_until([&] { return state().folder.view.not_answering; }, 10s)); }},
          play_stays);
  wake_disk(true, true);
  gui().wait_for_disk(true);

  // Runs, on a found folder whose files still want their update (the longest hint).
  set_folder("found");
  lay_out({"game running, two files unsaved", [&] {
             start_held_run(kGameRun, 0);
             state().run.unsaved_files = {"kavri.ini", "kavri_mouse.ini"};
             gui().frame();
           }});
  end_held_run();
  lay_out({"volume keys installing, two files unsaved", [&] {
             start_held_run(kKeyInstallRun, kKeysInstalledExitCode);
             state().run.unsaved_files = {"kavri.ini", "kavri_mouse.ini"};
             gui().frame();
           }});
  lay_out({"volume keys installed", [&] { end_held_run(); }});
  for (const RunOutcome& outcome : failed_outcomes()) {
    std::ostringstream name;
    name << "failed run " << outcome.kind << '/' << outcome.run << '/' << static_cast<int>(outcome.log);
    lay_out({name.str(),
             [&] {
               state().run.outcome = outcome;
               state().run.failed_log.reset();
               if (outcome.log == LogState::kWritten) {
                 state().run.failed_log = FailedRunLog{pkg_ / "log.txt", {kLongLogLine, "short", kLongLogLine}};
               }
             }},
            [&](const Language& language) {
              if (outcome.log == LogState::kWritten) expect_quotation_cut(gui(), language.code);
            });
  }
  state().run.clear_problem();

  // The shader cache emptied on a slow disk.
  wake_disk(true, false);
  gui().wait_for_disk(false);
  lay_out({"PLAY waits for the shader cache", [&] {
             state().cache.asked = true;
             ASSERT_TRUE(gui().frames_until([&] { return state().cache.clearing(); }, 5s));
           }});
  wake_disk(true, true);
  gui().wait_for_disk(true);
}

// The OPTIONS tab with each choice of every combo shown, scrolled to its end with the shader
// cache's line, and with both of its files keeping their changes for each reason.
TEST_P(EveryLanguage, OptionsFitsInEveryState) {
  state().tab = kTabOptions;
  Ini& game = state().stores.game_settings;
  // Row k of every combo at once, for as many k as the longest combo has rows.
  for (int k = 0; k < static_cast<int>(std::size(kResolutions)); ++k) {
    lay_out({"choices " + std::to_string(k), [&] {
               const auto pick = [&](const char* key, const auto& table) {
                 game.set(key, table[k % std::size(table)].value);
               };
               pick("display_mode", kDisplayModes);
               pick("fps_limit", kFpsLimits);
               pick("render_resolution", kResolutions);
               pick("graphics_quality", kQualities);
               pick("anisotropy", kAniso);
               pick("upscaler", kUpscalers);
               pick("output_res", kOutputs);
               gui().frame();
             }});
  }
  for (const HeldReason reason : kHeldReasons) {
    lay_out({"files keep changes " + std::to_string(static_cast<int>(reason)), [&] {
               hold(game, reason);
               hold(state().stores.launcher_settings, reason);
             }});
  }
  let_go(game);
  let_go(state().stores.launcher_settings);

  // The end of the column: the log folder, the language and the shader cache.
  wake_disk(true, false);
  gui().wait_for_disk(false);
  const auto to_the_end = [&] {
    gui().wheel(kOptionsColumn, -60);
    gui().frame();
  };
  lay_out({"bottom, clearing the shader cache", [&] {
             state().cache.asked = true;
             ASSERT_TRUE(gui().frames_until([&] { return state().cache.late; }, 5s));
             to_the_end();
           }});
  wake_disk(true, true);
  gui().wait_for_disk(true);
  lay_out({"bottom, shader cache not fully cleared", [&] {
             ASSERT_TRUE(gui().frames_until([&] { return state().cache.answer.has_value(); }, 5s));
             to_the_end();
           }});
}

// The CONTROLS tab: the picture's captions with each button waiting for a key and with long
// keys bound, the list at its top and its end with a key button waiting, the reset row with
// its hint or the amber line, and the longest status line.
TEST_P(EveryLanguage, ControlsFitsInEveryState) {
  using namespace KavriControls;
  state().tab = kTabControls;
  Panel& panel = state().stores.controls;
  lay_out({"top", [&] { gui().frame(); }});
  // The waiting caption asks for the key on every button of the picture, in every language.
  for (const Hotspot& spot : kHotspots) {
    lay_out({std::string(spot.binding) + " waits for a key", [&] { panel.capture = panel.IndexOf(spot.binding); }},
            [&](const Language& language) {
              EXPECT_NE(gui().item(tr("press key")), nullptr) << language.code << ": " << spot.binding;
            });
  }
  panel.EndCapture();
  // Keys with long names on the buttons whose captions also name the button.
  const char* long_keys[] = {"Keypad Backspace", "Right GUI", "Keypad MemSubtract", "Application"};
  std::vector<std::pair<std::string, std::string>> before;
  int k = 0;
  for (const Hotspot& spot : kHotspots) {
    if (!spot.prefix) continue;
    const std::string key = std::string("key_") + spot.binding;
    before.emplace_back(key, panel.Get(key, ""));
    panel.Set(key, long_keys[k++ % std::size(long_keys)], false);
  }
  lay_out({"long keys", [&] { gui().frame(); }});
  for (const auto& [key, value] : before) panel.Set(key, value, false);

  // Each controller button shown in every combo of the list: the mouse buttons', the weapon
  // switch's and the weapon slots'.
  for (int b = 0; b < kPsNameCount; ++b) {
    lay_out({std::string("buttons ") + kPsNames[b].value, [&] {
               const std::string value = kPsNames[b].value;
               for (const MouseButton& button : kMouseButtons) panel.Set(button.key, value, false);
               panel.Set(kWeaponSwitchKey, value, false);
               for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
                 panel.Set("weapon" + std::to_string(slot + 1),
                           JoinCombo(value, kPsNames[(b + 1) % kPsNameCount].value), false);
               }
             }});
  }

  for (const HeldReason reason : kHeldReasons) {
    lay_out({"file keeps changes " + std::to_string(static_cast<int>(reason)) + ", longest status", [&] {
               hold(panel.store, reason);
               panel.status = fill_in(tr("{0} was bound to \"{1}\"; that one is now unbound."),
                                      {"Keypad Backspace", tr("Camera up (right stick up)")});
             }});
  }
  let_go(panel.store);
  lay_out({"status line under the hint", [] {}});

  lay_out({"end of the list, a key waiting", [&] {
             panel.capture = panel.IndexOf("weapon8");
             gui().wheel(kControlsList, -60);
             gui().frame();
           }});
}

INSTANTIATE_TEST_SUITE_P(Scales, EveryLanguage, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Percent" + std::to_string(std::lround(info.param * 100));
                         });

// The OPTIONS row lists every language by its own name; a choice shows from the next frame on,
// without a restart, and is kept under its code.
TEST(LanguageChoice, RedrawsEveryTextAndIsKept) {
  TempPackage pkg;
  {
    GuiHarness gui(pkg);
    gui.frame();
    gui.click("OPTIONS");
    gui.frame();
    ASSERT_TRUE(gui.shows("Window mode"));
    gui.wheel(kOptionsColumn, -60);
    gui.frame(2);
    gui.click("##language");
    gui.frame();
    for (const Language& language : kLanguages) EXPECT_NE(gui.item(language.own_name), nullptr) << language.code;
    gui.click("Deutsch");
    gui.frame();
    EXPECT_TRUE(gui.shows("Sprache"));
    EXPECT_FALSE(gui.shows("Language"));
    gui.wheel(kOptionsColumn, 60);
    gui.frame(2);
    EXPECT_TRUE(gui.shows("Fenstermodus"));
    EXPECT_FALSE(gui.shows("Window mode"));
    EXPECT_NE(gui.item("OPTIONEN"), nullptr);
    EXPECT_EQ(gui.state().tab, kTabOptions);
    gui.frames_until_saved();
  }
  // One line of its own, ended as the platform ends text lines.
  const std::string kept = read_file(pkg.root() / kLauncherIni);
  EXPECT_TRUE(kept.find("language=de\n") != std::string::npos || kept.find("language=de\r\n") != std::string::npos)
      << kept;
  // The next start speaks the choice, whatever the system prefers.
  GuiHarness again(pkg, HarnessSystem{"ja-JP"});
  EXPECT_STREQ(current_language().code, "de");
  set_language(kEnglish);
}

// The first start speaks the first of the system's languages the launcher has, by its closest
// kin, else English; a stored value that names no language counts as none. Nothing is written.
TEST(LanguageChoice, FirstStartFollowsTheSystem) {
  struct Case {
    const char* stored;   // launcher.ini's language line, or null for none
    const char* locales;  // SDL's preferred locales
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "de-CH,en", "de"},      {nullptr, "pt-PT", "pt_BR"}, {nullptr, "zh-HK", "zh_TW"},
      {nullptr, "zh-Hans-SG", "zh_CN"}, {nullptr, "xx,fr-CA", "fr"}, {nullptr, "", "en"},
      {nullptr, "ko-KR", "ko"},         {"", "ru-RU", "ru"},         {"../../etc/passwd", "ja", "ja"},
      {"pt-br", "en", "pt_BR"},         {"klingon", "es-MX", "es"},
  };
  for (const Case& c : cases) {
    TempPackage pkg;
    const std::string stored = c.stored ? std::string("log_to_file=1\nlanguage=") + c.stored + "\n" : "";
    if (c.stored) pkg.write(kLauncherIni, stored);
    {
      GuiHarness gui(pkg, HarnessSystem{c.locales});
      gui.frame(2);
      EXPECT_STREQ(current_language().code, c.expected) << c.locales << " / " << (c.stored ? c.stored : "none");
    }
    EXPECT_EQ(read_file(pkg.root() / kLauncherIni), stored) << c.locales;
  }
  set_language(kEnglish);
}

// The same clicks write the same bytes in every language: the files hold values, never labels.
TEST(LanguageChoice, SettingsFilesAreTheSameInEveryLanguage) {
  auto files_after_clicks = [](const Language& language) {
    TempPackage pkg;
    {
      GuiHarness gui(pkg);
      gui.state().options.language_choice = &language;
      gui.frame();
      gui.state().tab = kTabOptions;
      gui.frame(2);
      gui.click("##display_mode");
      gui.frame();
      std::vector<std::string> rows;
      for (const HarnessItem& item : gui.items()) {
        if (item.label.find("###row") != std::string::npos) rows.push_back(item.label);
      }
      EXPECT_EQ(rows.size(), 3u) << language.code;
      if (rows.size() > 1) gui.click(rows[1]);
      gui.frame();
      gui.click("##show_fps");
      gui.frame();
      gui.state().tab = kTabControls;
      gui.frame(2);
      gui.click("###mouse_look");
      gui.frame();
      gui.frames_until_saved();
    }
    set_language(kEnglish);
    const fs::path title = pkg.root() / "out" / "QPRD40917";
    return read_file(title / "kavri.ini") + "|" + read_file(title / "kavri_mouse.ini") + "|" +
           read_file(pkg.root() / kLauncherIni);
  };
  const std::string english = files_after_clicks(kEnglish);
  EXPECT_NE(english.find("display_mode=borderless"), std::string::npos) << english;
  for (const Language& language : kLanguages) EXPECT_EQ(files_after_clicks(language), english) << language.code;
}
