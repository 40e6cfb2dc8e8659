// The OPTIONS tab driven as a user drives it: scroll, click combos and their rows, tick boxes,
// move the slider, press the buttons; then read the settings files and the package on disk.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "models/cache/cache_clearing.h"
#include "models/cache/shader_cache.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "screens/kept_changes.h"
#include "screens/options/choices.h"
#include "settings/store_file.h"
#include "ui/text.h"
#include "unprivileged.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kGameIni = fs::path("out") / "QPRD40917" / "kavri.ini";
const fs::path kLauncherIni = fs::path("out") / "launcher.ini";
const fs::path kLogDir = fs::path("out") / "QPRD40917" / "user" / "log";
const fs::path kCacheDir = fs::path("out") / "QPRD40917" / "user" / "gpu" / "cache";

constexpr const char* kCleared = "Shader cache cleared.";
constexpr const char* kAlreadyEmpty = "The shader cache is already empty.";
constexpr const char* kUnreadable = "The shader cache could not be read.";

// The content area the tab scrolls inside, in design units.
constexpr float kVisibleTop = 188;
constexpr float kVisibleBottom = 552;
constexpr ImVec2 kOverTheTab{60, 370};          // inside the tab, on no widget
constexpr ImVec2 kOutsideEverything{800, 300};  // closes an open combo when clicked

// The value of the last line of `key` in `bytes`, or "<absent>".
std::string setting(const std::string& bytes, const std::string& key) {
  std::string value = "<absent>";
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size() + 1, key + "=") == 0) value = line.substr(key.size() + 1);
    start = end + 1;
  }
  return value;
}

std::vector<fs::path> g_opened;
void record_open(const fs::path& folder) { g_opened.push_back(folder); }

// Puts a recording stand-in in the place of the desktop's file manager for one test.
struct RecordingOpener {
  platform::FolderOpener previous = platform::set_folder_opener(&record_open);
  RecordingOpener() { g_opened.clear(); }
  ~RecordingOpener() { platform::set_folder_opener(previous); }
};

#ifndef _WIN32
// A real process that stays alive until the test lets it go, so that the launcher's per-frame
// check of its child keeps finding it running.
class RunningChild {
 public:
  RunningChild() : pid_(::fork()) {
    if (pid_ == 0) {
      for (;;) ::pause();
    }
  }
  ~RunningChild() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  bool started() const { return pid_ > 0; }
  platform::Child child() const { return platform::Child{static_cast<std::intptr_t>(pid_)}; }

 private:
  pid_t pid_;
};
#endif

class OptionsTab : public ::testing::Test {
 protected:
  // Starts the launcher on whatever the test put into the package, and opens the tab.
  void open() {
    gui_ = std::make_unique<GuiHarness>(pkg_);
    gui_->frame();
    gui_->click("OPTIONS");
    gui_->frame();
    ASSERT_EQ(state().tab, kTabOptions);
  }

  void TearDown() override {
    if (gui_) state().run.child.reset();  // shutdown would let go of a child the test only borrowed
    gui_.reset();
  }

  GuiHarness& gui() { return *gui_; }
  LauncherState& state() { return gui_->state(); }
  // The settings files once the stores wrote what they held back.
  std::string game_ini() { return saved(kGameIni); }
  std::string game(const std::string& key) { return setting(game_ini(), key); }
  std::string saved(const fs::path& file) {
    gui_->frames_until_saved();
    return pkg_.read(file);
  }

  // As when the game has ended and the launcher reads its settings file again.
  void game_wrote(const std::string& bytes) {
    pkg_.write(kGameIni, bytes);
    state().stores.game_settings.load();
    gui_->frame();
  }

  void wheel(float notches) {
    gui_->wheel(kOverTheTab, notches);
    gui_->frame();
  }

  // Scrolls the tab until the widget's middle is inside the visible part.
  void reveal(const std::string& label) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      const HarnessItem* it = gui_->item(label);
      ASSERT_NE(it, nullptr) << "no widget " << label;
      // Within the tab's area, and within the part its list shows (less while a kept-changes
      // line stands under it).
      const float top = std::max(kVisibleTop, it->clip_min.y), bottom = std::min(kVisibleBottom, it->clip_max.y);
      const float y = it->centre().y;
      if (y > top + 6 && y < bottom - 6) return;
      wheel(y < top ? 1.0f : -1.0f);
    }
    FAIL() << "cannot scroll " << label << " into view";
  }

  void click(const std::string& label) {
    reveal(label);
    gui_->click(label);
  }

  // Presses "Clear shader cache"; the cache is emptied off the UI thread, and the frame after
  // the press shows its answer (the harness lets the disk worker finish before each frame).
  void clear_cache() {
    click("Clear shader cache");
    gui_->frame();
  }

  // Opens the combo and leaves it open.
  void open_combo(const std::string& combo) {
    click(combo);
    gui_->frame();
  }

  void close_combo() {
    gui_->click(kOutsideEverything);
    gui_->frame();
  }

  // Opens the combo and clicks one of its rows.
  void pick(const std::string& combo, const std::string& row) {
    open_combo(combo);
    ASSERT_NE(gui_->item(row), nullptr) << combo << " has no row " << row;
    gui_->click(row);
    gui_->frame();
  }

  // The labels of `table` that the open combo lists, in table order.
  template <typename Row, std::size_t N>
  std::vector<std::string> listed(const Row (&table)[N]) {
    std::vector<std::string> labels;
    for (const Row& row : table) {
      if (gui_->item(row.label)) labels.emplace_back(row.label);
    }
    return labels;
  }

  void type_into_slider(const std::string& label, const std::string& number) {
    reveal(label);
    gui_->type_into_slider(label, number);
  }

  TempPackage pkg_;
  std::unique_ptr<GuiHarness> gui_;
};

// ---- showing the tab ------------------------------------------------------------------------

TEST_F(OptionsTab, WithoutSettingsFilesEveryRowShowsItsDefaultAndNothingIsWritten) {
  const std::string before = pkg_.listing();
  open();
  gui().frame(3);
  for (const char* row : {"Window mode { Windowed }", "Frame rate limit { 60 (original) }", "FPS counter [ ]",
                          "Internal resolution { 1920 x 1080 (original) }", "Graphics quality { Max (original) }",
                          "Anisotropic filtering { Game default }", "FSR { Off }",
                          "FSR upscale output { Native (AA only) }", "Sharpening { 0% }", "Write log file [x]"}) {
    EXPECT_TRUE(gui().shows(row)) << row << "\n" << gui().texts();
  }
  // Scrolling through the whole tab changes nothing either.
  reveal("Clear shader cache");
  reveal("##display_mode");
  EXPECT_EQ(pkg_.listing(), before);
}

TEST_F(OptionsTab, TextsSectionsAndHintsInTheirOrder) {
  open();
  const std::string log_hint = "Saves everything the game prints to " + platform::utf8_from_path(kLogDir) +
                               ", so crash details survive. Keeps the 10 newest logs. Attach the file to bug reports.";
#ifdef _WIN32
  EXPECT_NE(log_hint.find("out\\QPRD40917\\user\\log"), std::string::npos);
#else
  EXPECT_NE(log_hint.find("out/QPRD40917/user/log"), std::string::npos);
#endif
  const std::vector<std::string> in_order = {
      "DISPLAY",
      "Window mode",
      "Frame rate limit",
      "FPS counter",
      "RENDERING (applied on restart)",
      "Internal resolution",
      "Graphics quality",
      "Anisotropic filtering",
      "UPSCALING",
      "FSR {",
      "FSR upscale output",
      "Sharpening",
      "FSR output has no effect while FSR is off. Picking the same size as the internal resolution gives FSR "
      "anti-aliasing only.",
      "LOGGING",
      "Write log file",
      log_hint,
      "Open log folder",
      "SHADER CACHE",
      "If the game shows exploding or stretched geometry, deleting the shader cache usually fixes it. It is "
      "rebuilt automatically; expect some stutter the first time through each area.",
      "Clear shader cache",
      "Changes are saved immediately and apply the next time the game starts. The in-game menu (Insert) edits the "
      "same settings."};
  size_t at = 0;
  for (const std::string& text : in_order) {
    const size_t found = gui().texts().find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << gui().texts();
    at = found + text.size();
  }
}

TEST_F(OptionsTab, StoredValuesOutsideTheTablesShowTheFallbacksAndStayInTheFile) {
  const std::string odd = lines_of({"[Display]", "display_mode=exclusive", "fps_limit=60fps", "show_fps=yes",
                                    "render_resolution=8k", "graphics_quality=", "anisotropy=3", "upscaler=FSR1",
                                    "output_res=native", "sharpen=1", "sharpness=nan"});
  pkg_.write(kGameIni, odd);
  open();
  gui().frame(3);
  for (const char* row : {"Window mode { Windowed }", "Frame rate limit { 60 (original) }", "FPS counter [ ]",
                          "Internal resolution { 1920 x 1080 (original) }", "Graphics quality { Max (original) }",
                          "Anisotropic filtering { Game default }", "FSR { Off }",
                          "FSR upscale output { Native (AA only) }", "Sharpening { 0% }"}) {
    EXPECT_TRUE(gui().shows(row)) << row << "\n" << gui().texts();
  }
  EXPECT_EQ(game_ini(), odd);

  // Picking a row is what replaces the odd value.
  pick("##display_mode", "Borderless");
  EXPECT_EQ(game("display_mode"), "borderless");
}

TEST_F(OptionsTab, SharpeningShowsOnlyPositionsOnTheSlider) {
  open();
  const struct {
    const char* sharpen;
    const char* sharpness;
    const char* shown;
  } cases[] = {
      {"0", "0.50", "Sharpening { 0% }"},  {"1", "0.5", "Sharpening { 50% }"},     {"1", "nan", "Sharpening { 0% }"},
      {"1", "inf", "Sharpening { 100% }"}, {"1", "-5", "Sharpening { 0% }"},       {"1", "1e9", "Sharpening { 100% }"},
      {"1", "", "Sharpening { 0% }"},      {"1", "0.35abc", "Sharpening { 35% }"}, {"on", "0.5", "Sharpening { 0% }"},
  };
  for (const auto& c : cases) {
    const std::string bytes =
        lines_of({("sharpen=" + std::string(c.sharpen)).c_str(), ("sharpness=" + std::string(c.sharpness)).c_str()});
    game_wrote(bytes);
    EXPECT_TRUE(gui().shows(c.shown)) << c.sharpen << " / " << c.sharpness << "\n" << gui().texts();
    EXPECT_EQ(game_ini(), bytes) << "showing never writes";
  }
}

// ---- combos ---------------------------------------------------------------------------------

TEST_F(OptionsTab, EveryComboWritesThePickedRowsValue) {
  open();
  const struct {
    const char* combo;
    const char* row;
    const char* key;
    const char* value;
    const char* shown;
  } cases[] = {
      {"##display_mode", "Fullscreen", "display_mode", "fullscreen", "Window mode { Fullscreen }"},
      {"##display_mode", "Borderless", "display_mode", "borderless", "Window mode { Borderless }"},
      {"##fps_limit", "30", "fps_limit", "30", "Frame rate limit { 30 }"},
      {"##render_resolution", "1280 x 720", "render_resolution", "720p", "Internal resolution { 1280 x 720 }"},
      {"##graphics_quality", "Low", "graphics_quality", "low", "Graphics quality { Low }"},
      {"##anisotropy", "16x", "anisotropy", "16", "Anisotropic filtering { 16x }"},
      {"##upscaler", "FSR 4 v07", "upscaler", "fsr4", "FSR { FSR 4 v07 }"},
      {"##upscaler", "FSR 1", "upscaler", "fsr1", "FSR { FSR 1 }"},
      {"##output_res", "3840 x 2160 (4K)", "output_res", "3840x2160", "FSR upscale output { 3840 x 2160 (4K) }"},
      {"##output_res", "1920 x 1080", "output_res", "1920x1080", "FSR upscale output { 1920 x 1080 }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.combo) + " -> " + c.row);
    pick(c.combo, c.row);
    EXPECT_EQ(game(c.key), c.value);
    EXPECT_TRUE(gui().shows(c.shown)) << gui().texts();
  }
  EXPECT_EQ(game_ini(), lines_of({"display_mode=borderless", "fps_limit=30", "render_resolution=720p",
                                  "graphics_quality=low", "anisotropy=16", "upscaler=fsr1", "output_res=1920x1080"}));
}

TEST_F(OptionsTab, PickingTheRowAlreadyShownStillWritesIt) {
  open();
  const struct {
    const char* combo;
    const char* row;
    const char* line;
  } cases[] = {
      {"##display_mode", "Windowed", "display_mode=windowed"},
      {"##fps_limit", "60 (original)", "fps_limit=0"},
      {"##render_resolution", "1920 x 1080 (original)", "render_resolution=native"},
      {"##output_res", "Native (AA only)", "output_res=native"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.combo);
    std::error_code ec;
    fs::remove(pkg_ / kGameIni, ec);
    pick(c.combo, c.row);
    EXPECT_NE(game_ini().find(c.line), std::string::npos) << game_ini();
  }
}

TEST_F(OptionsTab, OutputListFollowsTheInternalResolution) {
  open();
  const struct {
    const char* internal;
    std::vector<std::string> listed;
  } cases[] = {
      {"540p", {"Native (AA only)", "1920 x 1080", "2560 x 1440", "3840 x 2160 (4K)"}},
      {"720p", {"Native (AA only)", "1920 x 1080", "2560 x 1440", "3840 x 2160 (4K)"}},
      {"native", {"Native (AA only)", "2560 x 1440", "3840 x 2160 (4K)"}},
      {"1440p", {"Native (AA only)", "3840 x 2160 (4K)"}},
      {"2160p", {"Native (AA only)"}},
      {"2560x1080", {"Native (AA only)", "3440 x 1440"}},
      {"3440x1440", {"Native (AA only)"}},
      {"3840x1440", {"Native (AA only)"}},
      {"3840x1080", {"Native (AA only)", "5120 x 1440"}},
      {"5120x1440", {"Native (AA only)"}},
      {"unlisted", {"Native (AA only)", "2560 x 1440", "3840 x 2160 (4K)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.internal);
    game_wrote(lines_of({("render_resolution=" + std::string(c.internal)).c_str()}));
    open_combo("##output_res");
    EXPECT_EQ(listed(kOutputs), c.listed);
    close_combo();
    EXPECT_EQ(game_ini(), lines_of({("render_resolution=" + std::string(c.internal)).c_str()}))
        << "looking at the list writes nothing";
  }
}

TEST_F(OptionsTab, AnOutputTheInternalResolutionCannotFeedIsCorrectedWithoutAClick) {
  const struct {
    const char* internal;
    const char* stored;
    const char* after;
  } cases[] = {
      {"1440p", "2560x1440", "native"},   // not strictly larger
      {"native", "3440x1440", "native"},  // another shape
      {"2160p", "3840x2160", "native"},        {"native", "", "native"},
      {"native", "bogus", "native"},           {"native", "3840x2160", "3840x2160"},  // fits: left alone
      {"2560x1080", "3440x1440", "3440x1440"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.internal) + " / " + c.stored);
    TempPackage pkg;
    const std::string stored = lines_of({"# kept", ("render_resolution=" + std::string(c.internal)).c_str(),
                                         ("output_res=" + std::string(c.stored)).c_str(), "upscaler=off"});
    pkg.write(kGameIni, stored);
    {
      GuiHarness gui(pkg);
      gui.frame();
      EXPECT_EQ(pkg.read(kGameIni), stored) << "another tab writes nothing";
      gui.click("OPTIONS");
      gui.frame();
    }
    EXPECT_EQ(pkg.read(kGameIni), lines_of({"# kept", ("render_resolution=" + std::string(c.internal)).c_str(),
                                            ("output_res=" + std::string(c.after)).c_str(), "upscaler=off"}));
  }
}

TEST_F(OptionsTab, PickingASmallerOutputsWorthOfResolutionCorrectsTheOutputInTheSameFrame) {
  pkg_.write(kGameIni, lines_of({"render_resolution=native", "output_res=3840x2160"}));
  open();
  open_combo("##render_resolution");
  const HarnessItem* row = gui().item("3840 x 2160 (4K)");
  ASSERT_NE(row, nullptr);
  const ImVec2 at = row->centre();

  // The click by hand, so that the store can be looked at after every single frame.
  gui().move_mouse(at);
  gui().frame();
  bool picked = false;
  for (const bool down : {true, false}) {
    gui().mouse_button(at, down);
    gui().frame();
    const Ini& game_settings = state().stores.game_settings;
    if (game_settings.str("render_resolution", "") == "2160p") {
      picked = true;
      EXPECT_EQ(game_settings.str("output_res", ""), "native") << "after the frame that picked 2160p";
      // A store writes once a frame: the pick is on disk now, the correction a frame later.
      EXPECT_EQ(setting(pkg_.read(kGameIni), "render_resolution"), "2160p");
    }
  }
  EXPECT_TRUE(picked);
  EXPECT_EQ(game_ini(), lines_of({"render_resolution=2160p", "output_res=native"}));
}

// ---- checkboxes and slider ------------------------------------------------------------------

TEST_F(OptionsTab, FpsCounterShowsTheFileAndWritesOneOrZero) {
  open();
  const struct {
    const char* stored;  // nullptr: no such line
    const char* shown;
    const char* written;
  } cases[] = {
      {nullptr, "FPS counter [ ]", "1"}, {"0", "FPS counter [ ]", "1"},   {"1", "FPS counter [x]", "0"},
      {" 2", "FPS counter [x]", "0"},    {"yes", "FPS counter [ ]", "1"}, {"-1", "FPS counter [x]", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    game_wrote(c.stored ? lines_of({("show_fps=" + std::string(c.stored)).c_str()}) : std::string());
    EXPECT_TRUE(gui().shows(c.shown)) << gui().texts();
    click("##show_fps");
    EXPECT_EQ(game_ini(), lines_of({("show_fps=" + std::string(c.written)).c_str()}));
  }
}

TEST_F(OptionsTab, SliderMovesWriteTheFractionThenTheSwitch) {
  open();
  // From an empty file, the two lines appear in the order they are written.
  game_wrote("");
  type_into_slider("##sharpening", "35");
  EXPECT_EQ(game_ini(), lines_of({"sharpness=0.35", "sharpen=1"}));
  EXPECT_TRUE(gui().shows("Sharpening { 35% }")) << gui().texts();

  const struct {
    const char* how;
    const char* typed;  // nullptr: click the slider's end instead
    bool right_end;
    const char* sharpness;
    const char* sharpen;
  } cases[] = {
      {"to the left end", nullptr, false, "0.00", "0"},
      {"to the right end", nullptr, true, "1.00", "1"},
      {"typing 35", "35", false, "0.35", "1"},
      {"typing 0", "0", false, "0.00", "0"},
      {"typing 100", "100", false, "1.00", "1"},
      // Typed numbers stay on the slider: the game takes a fraction of one.
      {"typing 500", "500", false, "1.00", "1"},
      {"typing -5", "-5", false, "0.00", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    game_wrote(lines_of({"sharpen=1", "sharpness=0.50"}));
    if (c.typed) {
      type_into_slider("##sharpening", c.typed);
    } else {
      reveal("##sharpening");
      const HarnessItem* slider = gui().item("##sharpening");
      ASSERT_NE(slider, nullptr);
      gui().click(ImVec2(c.right_end ? slider->max.x - 1 : slider->min.x + 1, slider->centre().y));
    }
    EXPECT_EQ(game_ini(), lines_of({("sharpen=" + std::string(c.sharpen)).c_str(),
                                    ("sharpness=" + std::string(c.sharpness)).c_str()}));
  }
}

TEST_F(OptionsTab, WriteLogFileTogglesTheLaunchersOwnSetting) {
  open();
  EXPECT_TRUE(state().options.log_to_file);
  EXPECT_TRUE(gui().shows("Write log file [x]"));
  click("##log");
  EXPECT_FALSE(state().options.log_to_file);
  EXPECT_EQ(saved(kLauncherIni), lines_of({"log_to_file=0"}));
  EXPECT_TRUE(gui().shows("Write log file [ ]"));
  click("##log");
  EXPECT_TRUE(state().options.log_to_file);
  EXPECT_EQ(saved(kLauncherIni), lines_of({"log_to_file=1"}));
  EXPECT_FALSE(pkg_.exists(kGameIni)) << "the game's file is not the launcher's";
}

TEST_F(OptionsTab, WriteLogFileStartsFromTheLaunchersFile) {
  pkg_.write(kLauncherIni, lines_of({"other=kept", "log_to_file=0"}));
  open();
  EXPECT_FALSE(state().options.log_to_file);
  EXPECT_TRUE(gui().shows("Write log file [ ]"));
  click("##log");
  EXPECT_EQ(saved(kLauncherIni), lines_of({"other=kept", "log_to_file=1"}));
}

// ---- buttons --------------------------------------------------------------------------------

TEST_F(OptionsTab, OpenLogFolderCreatesTheFolderAndHandsItOver) {
  RecordingOpener opener;
  open();
  ASSERT_FALSE(pkg_.exists("out"));
  click("Open log folder");
  EXPECT_TRUE(fs::is_directory(pkg_ / kLogDir));
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], fs::absolute(pkg_ / kLogDir));

  // Also while the game runs, and when the folder is there already.
#ifndef _WIN32
  RunningChild game;
  ASSERT_TRUE(game.started());
  state().run.child = game.child();
#else
  state().run.child = platform::Child{};
#endif
  click("Open log folder");
  state().run.child.reset();
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[1], g_opened[0]);
}

TEST_F(OptionsTab, OpenLogFolderWithAFileInTheWayStillAsksTheDesktop) {
  RecordingOpener opener;
  pkg_.write(fs::path("out") / "QPRD40917" / "user", "not a folder");
  open();
  click("Open log folder");
  EXPECT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(pkg_.read(fs::path("out") / "QPRD40917" / "user"), "not a folder");
}

TEST_F(OptionsTab, ClearShaderCacheEmptiesTheCacheAndSaysWhatItDid) {
  open();
  const struct {
    const char* name;
    void (*make)(const TempPackage&);
    const char* message;
    bool folder_stays;
  } cases[] = {
      {"no folder", [](const TempPackage&) {}, kAlreadyEmpty, false},
      {"an empty folder", [](const TempPackage& p) { fs::create_directories(p / kCacheDir); }, kAlreadyEmpty, true},
      {"a full folder",
       [](const TempPackage& p) {
         p.write(kCacheDir / "a.bin", "shader");
         p.write(kCacheDir / "sub" / "deeper" / "b.bin", "shader");
         fs::create_directories(p / kCacheDir / "empty-sub");
       },
       kCleared, true},
      {"one file", [](const TempPackage& p) { p.write(kCacheDir / "only.bin", ""); }, kCleared, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(pkg_ / kCacheDir, ec);
    c.make(pkg_);
    state().cache.answer.reset();
    clear_cache();
    EXPECT_EQ(shader_cache_line(state().cache), c.message);
    EXPECT_TRUE(gui().shows(std::string("[ Clear shader cache ] ") + c.message)) << gui().texts();
    EXPECT_EQ(fs::is_directory(pkg_ / kCacheDir), c.folder_stays);
    EXPECT_TRUE(fs::is_empty(pkg_ / kCacheDir, ec) || !c.folder_stays);
  }
  EXPECT_TRUE(fs::exists(pkg_ / kCacheDir.parent_path())) << "only what is inside the cache goes";
}

// A file where the cache should be is no empty cache: what the game finds there is not known.
TEST_F(OptionsTab, ClearShaderCacheOnAFileLeavesItAloneAndSaysItCouldNotRead) {
  pkg_.write(kCacheDir, "a file where the cache should be");
  open();
  clear_cache();
  EXPECT_EQ(shader_cache_line(state().cache), kUnreadable);
  EXPECT_EQ(pkg_.read(kCacheDir), "a file where the cache should be");
}

#ifndef _WIN32
// What a link inside the cache leads to lies outside it: the link goes, never its target.
TEST_F(OptionsTab, ClearShaderCacheRemovesLinksAsLinksAndLeavesWhatTheyLeadTo) {
  pkg_.write("elsewhere/keep.bin", "outside");
  pkg_.write("elsewhere/sub/deep.bin", "outside");
  pkg_.write(kCacheDir / "a.bin", "shader");
  fs::create_directory_symlink(pkg_ / "elsewhere", pkg_ / kCacheDir / "dir-link");
  fs::create_symlink(pkg_ / "elsewhere" / "keep.bin", pkg_ / kCacheDir / "file-link");
  fs::create_directories(pkg_ / kCacheDir / "sub");
  fs::create_directory_symlink(pkg_ / "elsewhere", pkg_ / kCacheDir / "sub" / "nested-link");
  open();
  clear_cache();
  EXPECT_EQ(shader_cache_line(state().cache), kCleared);
  EXPECT_TRUE(fs::is_empty(pkg_ / kCacheDir));
  EXPECT_EQ(pkg_.read("elsewhere/keep.bin"), "outside");
  EXPECT_EQ(pkg_.read("elsewhere/sub/deep.bin"), "outside");
}
#endif

TEST_F(OptionsTab, ClearShaderCacheDoesNothingWhileAChildRuns) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a running process to stand in for the game";
#else
  open();
  clear_cache();
  ASSERT_EQ(shader_cache_line(state().cache), kAlreadyEmpty);

  pkg_.write(kCacheDir / "a.bin", "shader");
  RunningChild game;
  ASSERT_TRUE(game.started());
  state().run.child = game.child();
  clear_cache();
  gui().frame();
  ASSERT_TRUE(state().run.child.has_value()) << "the stand-in game must still count as running";
  EXPECT_EQ(pkg_.read(kCacheDir / "a.bin"), "shader");
  EXPECT_EQ(shader_cache_line(state().cache), kAlreadyEmpty) << "the earlier message stays";
  EXPECT_TRUE(gui().shows(std::string("[ Clear shader cache ] ") + kAlreadyEmpty));

  state().run.child.reset();
  clear_cache();
  EXPECT_FALSE(pkg_.exists(kCacheDir / "a.bin"));
  EXPECT_EQ(shader_cache_line(state().cache), kCleared);
#endif
}

// A cache on a disk that answers only when the test lets it.
struct CacheGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  int emptyings = 0;
};
CacheGate& cache_gate() {
  static CacheGate* gate = new CacheGate;  // outlives a worker left at a closed gate
  return *gate;
}
Emptying slow_emptying(const fs::path& dir) {
  CacheGate& gate = cache_gate();
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    ++gate.emptyings;
    gate.opened.wait(lock, [&] { return gate.open; });
  }
  return empty_directory(dir);
}
void set_cache_gate(bool open) {
  std::lock_guard<std::mutex> lock(cache_gate().mutex);
  cache_gate().open = open;
  cache_gate().opened.notify_all();
}

// Emptying a cache on a disk that does not answer holds no frame: the tab says it is clearing
// once the answer is late, the button waits, other rows answer, and the answer shows when the
// disk gives it.
TEST_F(OptionsTab, ClearShaderCacheOnADiskThatDoesNotAnswerHoldsNoFrame) {
  pkg_.write(kCacheDir / "a.bin", "shader");
  set_cache_gate(false);
  struct SlowCache {
    CacheEmptier real = set_cache_emptier(&slow_emptying);
    ~SlowCache() {
      set_cache_gate(true);  // lets a worker left at the gate finish
      set_cache_emptier(real);
    }
  } slow_cache;
  open();
  gui().wait_for_disk(false);
  clear_cache();
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("Clearing the shader cache\u2026"); }, 5s)) << gui().texts();
  clear_cache();  // pressed again while the first waits: no second emptying
  click("##show_fps");
  EXPECT_TRUE(gui().frames_until([&] { return game_ini() == lines_of({"show_fps=1"}); }, 5s))
      << "the rows answer while the disk does not";
  EXPECT_TRUE(pkg_.exists(kCacheDir / "a.bin"));

  set_cache_gate(true);
  EXPECT_TRUE(gui().frames_until([&] { return shader_cache_line(state().cache) == kCleared; }, 5s));
  gui().frame();
  EXPECT_FALSE(gui().shows("Clearing the shader cache"));
  EXPECT_TRUE(gui().shows(std::string("[ Clear shader cache ] ") + kCleared)) << gui().texts();
  EXPECT_FALSE(pkg_.exists(kCacheDir / "a.bin"));
  {
    std::lock_guard<std::mutex> lock(cache_gate().mutex);
    EXPECT_EQ(cache_gate().emptyings, 1);
    cache_gate().emptyings = 0;
  }
}

// While the cache empties, neither PLAY nor the key install starts the game, which would use
// a cache half gone; the LAUNCHER tab says why, and both work again once the cache is empty.
TEST_F(OptionsTab, PlayWaitsWhileTheShaderCacheEmpties) {
  install_fake_interpreter(pkg_, "exit 0\n");
  pkg_.write("game/sce_sys/param.sfo", "sfo");
  pkg_.write("out/QPRD40917/game-folder.txt", platform::utf8_from_path(pkg_ / "game") + "\n");
  pkg_.write(kCacheDir / "a.bin", "shader");
  set_cache_gate(false);
  struct SlowCache {
    CacheEmptier real = set_cache_emptier(&slow_emptying);
    ~SlowCache() {
      set_cache_gate(true);
      set_cache_emptier(real);
    }
  } slow_cache;
  open();
  gui().wait_for_disk(false);
  clear_cache();
  gui().click("LAUNCHER");
  EXPECT_TRUE(gui().frames_until([&] { return gui().shows("PLAY waits while the shader cache is cleared."); }, 5s))
      << gui().texts();
  gui().click("PLAY");
  gui().click("Install Volume Keys...");
  EXPECT_FALSE(state().run.child);
  EXPECT_FALSE(fake_record(pkg_)) << "nothing started while the cache empties";

  set_cache_gate(true);
  ASSERT_TRUE(gui().frames_until([&] { return !state().cache.clearing(); }, 5s));
  gui().frame();
  EXPECT_FALSE(gui().shows("PLAY waits"));
  gui().click("PLAY");
  EXPECT_TRUE(wait_for_fake_record(pkg_)) << "PLAY starts the game again";
  EXPECT_FALSE(pkg_.exists(kCacheDir / "a.bin"));
  {
    std::lock_guard<std::mutex> lock(cache_gate().mutex);
    cache_gate().emptyings = 0;
  }
}

#ifdef __linux__
// Makes a file that even root cannot remove (the immutable attribute), or failing that a folder
// whose entries its owner cannot remove; undoes it when the test ends.
class Unremovable {
 public:
  explicit Unremovable(const fs::path& file) : file_(file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      }
      ::close(fd);
    }
    if (!immutable_ && ::geteuid() != 0) {
      std::error_code ec;
      fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec, ec);
      locked_dir_ = !ec;
    }
  }
  ~Unremovable() {
    if (immutable_) {
      const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    std::error_code ec;
    if (locked_dir_) fs::permissions(file_.parent_path(), fs::perms::owner_all, ec);
  }
  bool works() const { return immutable_ || locked_dir_; }

 private:
  fs::path file_;
  bool immutable_ = false;
  bool locked_dir_ = false;
};

TEST_F(OptionsTab, ClearShaderCacheRemovesWhatItCanAndSaysHowManyStayed) {
  open();
  struct Case {
    const char* name;
    std::vector<fs::path> pinned;
    bool with_removable;
    const char* message;
  } cases[] = {
      // The folder around a stuck file stays too, but only the file is the user's to deal with.
      {"only a stuck entry",
       {kCacheDir / "stuck" / "pinned.bin"},
       false,
       "Not fully cleared: 1 item could not be removed."},
      {"a stuck entry among loose ones",
       {kCacheDir / "stuck" / "pinned.bin"},
       true,
       "Not fully cleared: 1 item could not be removed."},
      {"two stuck entries",
       {kCacheDir / "stuck" / "pinned.bin", kCacheDir / "top.bin"},
       true,
       "Not fully cleared: 2 items could not be removed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Unremovable>> pins;
    for (const fs::path& pinned : c.pinned) pkg_.write(pinned, "held");
    if (c.with_removable) {
      for (int i = 0; i < 8; ++i) pkg_.write(kCacheDir / "stuck" / ("s" + std::to_string(i) + ".bin"), "x");
      pkg_.write(kCacheDir / "loose.bin", "shader");
      pkg_.write(kCacheDir / "loose-dir" / "x.bin", "shader");
    }
    for (const fs::path& pinned : c.pinned) {
      pins.push_back(std::make_unique<Unremovable>(pkg_ / pinned));
      if (!pins.back()->works()) GTEST_SKIP() << "cannot make an entry that resists removal here";
    }
    state().cache.answer.reset();
    clear_cache();
    EXPECT_EQ(shader_cache_line(state().cache), c.message);
    EXPECT_TRUE(gui().shows(c.message)) << gui().texts();
    for (const fs::path& pinned : c.pinned) EXPECT_EQ(pkg_.read(pinned), "held");
    EXPECT_FALSE(pkg_.exists(kCacheDir / "loose.bin"));
    EXPECT_FALSE(pkg_.exists(kCacheDir / "loose-dir"));
    EXPECT_FALSE(pkg_.exists(kCacheDir / "stuck" / "s0.bin"));
  }
}

TEST(ShaderCache, WhatCannotBeListedIsNeverCalledEmpty) {
  TempPackage pkg;
  pkg.write("cache/a.bin", "shader");
  pkg.write("cache/locked/b.bin", "shader");
  pkg.write("cache/loose.bin", "shader");
  run_unprivileged(pkg.root(), [&] {
    // The cache itself cannot be listed: nothing is known, nothing goes.
    fs::permissions(pkg / "cache", fs::perms::owner_write, fs::perm_options::replace);
    const Emptying unlisted = empty_directory(pkg / "cache");
    fs::permissions(pkg / "cache", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_FALSE(unlisted.readable);
    EXPECT_EQ(shader_cache_message(unlisted), kUnreadable);
    EXPECT_EQ(pkg.read("cache/a.bin"), "shader");

    // A folder inside that cannot be listed stays, and is the one item left.
    fs::permissions(pkg / "cache" / "locked", fs::perms::owner_write, fs::perm_options::replace);
    const Emptying partly = empty_directory(pkg / "cache");
    fs::permissions(pkg / "cache" / "locked", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(partly.readable);
    EXPECT_EQ(partly.removed, 2u);
    EXPECT_EQ(partly.stuck, 1u);
    EXPECT_EQ(shader_cache_message(partly), "Not fully cleared: 1 item could not be removed.");
    EXPECT_EQ(pkg.read("cache/locked/b.bin"), "shader");
  });
}
#endif

// ---- changes kept for their files, quick changes ------------------------------------------

// A file larger than any settings file: there, but never to be read, nor written over.
void make_unreadable(const TempPackage& pkg, const fs::path& file) {
  pkg.write(file, "from another program\n");
  fs::resize_file(pkg / file, platform::kMaxSettingsFileBytes + 1);
}

// Written a while ago, as by a program that is long done with the file.
void write_old(const TempPackage& pkg, const fs::path& file, const std::string& bytes) {
  pkg.write(file, bytes);
  fs::last_write_time(pkg / file, fs::file_time_type::clock::now() - std::chrono::seconds(10));
}

// While a file cannot take the changes made to it, or could not be read at start, the tab says
// so in a line naming it and saying why; the line goes once the changes are saved, on top of
// what the file holds by then.
TEST_F(OptionsTab, ChangesKeptForAFileAreNamedInAWarningLineUntilTheyAreSaved) {
  constexpr const char* kGameUnread =
      "kavri.ini could not be read at start, so the values shown are defaults. Changes are kept and not saved over "
      "the file.";
  constexpr const char* kLauncherUnread =
      "launcher.ini could not be read at start, so the values shown are defaults. Changes are kept and not saved "
      "over the file.";
  const struct {
    const char* what;
    bool game_kept, launcher_kept;
    std::vector<const char*> lines;
  } cases[] = {
      {"the game's settings", true, false, {kGameUnread}},
      {"the launcher's own", false, true, {kLauncherUnread}},
      {"both", true, true, {kGameUnread, kLauncherUnread}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gui_.reset();  // the launcher of the last case ends first
    write_old(pkg_, kGameIni, lines_of({"fps_limit=30"}));
    write_old(pkg_, kLauncherIni, lines_of({"other=1"}));
    if (c.game_kept) make_unreadable(pkg_, kGameIni);
    if (c.launcher_kept) make_unreadable(pkg_, kLauncherIni);
    open();
    for (const char* line : c.lines) EXPECT_TRUE(gui().shows(line)) << "the values shown are defaults";
    EXPECT_TRUE(gui().item("Open folder##" + std::string(c.game_kept ? "kavri.ini" : "launcher.ini")));
    // The line stands under the rows: each row stays where it is with the line and without.
    const std::vector<std::string> rows = {"##show_fps", "##log"};
    std::vector<ImVec2> with_line;
    for (const std::string& row : rows) {
      ASSERT_TRUE(gui().item(row)) << row;
      with_line.push_back(gui().item(row)->min);
    }
    click("##show_fps");
    click("##log");
    gui().frame();
    for (const char* line : c.lines) EXPECT_TRUE(gui().shows(line)) << gui().texts();
    for (const auto& [file, kept] : {std::pair{kGameIni, c.game_kept}, std::pair{kLauncherIni, c.launcher_kept}}) {
      if (kept) EXPECT_EQ(fs::file_size(pkg_ / file), platform::kMaxSettingsFileBytes + 1) << "written over";
    }

    // The other program is done with the files.
    if (c.game_kept) write_old(pkg_, kGameIni, lines_of({"fps_limit=30"}));
    if (c.launcher_kept) write_old(pkg_, kLauncherIni, lines_of({"other=1"}));
    ASSERT_TRUE(gui().frames_until(
        [&] { return !state().stores.game_settings.held() && !state().stores.launcher_settings.held(); }));
    gui().frame();
    EXPECT_FALSE(gui().shows("could not be read at start")) << gui().texts();
    EXPECT_EQ(game_ini(), lines_of({"fps_limit=30", "show_fps=1"}));
    EXPECT_EQ(saved(kLauncherIni), lines_of({"other=1", "log_to_file=0"}));

    // The tab opened afresh without the line, scrolled as it was at the first look.
    gui_.reset();
    open();
    ASSERT_FALSE(gui().shows("could not be read at start"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_TRUE(gui().item(rows[i])) << rows[i];
      EXPECT_EQ(gui().item(rows[i])->min.y, with_line[i].y) << rows[i] << " stands elsewhere without the line";
    }
  }
}

// Each reason the tab gives for changes it keeps, in plain words; "will be saved" only where
// trying again can succeed by itself, and "Open folder" where the user can mend it there.
TEST_F(OptionsTab, TheWarningLineSaysWhyAndWhatToDo) {
  const struct {
    HeldReason reason;
    const char* line;
    bool will_be_saved, open_folder;
  } rows[] = {
      {HeldReason::no_permission,
       "Changes to kavri.ini are kept but not saved: the launcher has no permission to write the file. Allow it to, "
       "and they are saved.",
       false, true},
      {HeldReason::in_use,
       "Changes to kavri.ini are kept: another program holds the file open. They will be saved when it lets go of "
       "the file.",
       true, false},
      {HeldReason::disk_full,
       "Changes to kavri.ini are kept: the disk is full. They will be saved when there is room again.", true, true},
      {HeldReason::too_large,
       "Changes to kavri.ini are kept but not saved: the file is larger than the launcher reads (4 MiB). Make it "
       "smaller, and they are saved.",
       false, true},
      {HeldReason::unread_at_start,
       "kavri.ini could not be read at start, so the values shown are defaults. Changes are kept and not saved over "
       "the file.",
       false, true},
      {HeldReason::being_written,
       "Changes to kavri.ini are kept: another program keeps writing the file. They will be saved when it is done.",
       true, false},
      {HeldReason::not_settings,
       "Changes to kavri.ini are kept but not saved: the file holds what the launcher cannot write back unchanged. "
       "Repair or remove it, and they are saved.",
       false, true},
      {HeldReason::cannot_write, "Changes to kavri.ini are kept and will be saved when the file can be written.", true,
       false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(held_sentence("kavri.ini", row.reason), row.line);
    EXPECT_EQ(retry_can_succeed(row.reason), row.will_be_saved) << row.line;
    EXPECT_EQ(std::string(row.line).find("will be saved") != std::string::npos, row.will_be_saved) << row.line;
    EXPECT_EQ(user_can_act(row.reason), row.open_folder) << row.line;
  }
  EXPECT_EQ(held_sentence("kavri.ini", HeldReason::none), "");

  // On the tab: the disk fills while the launcher runs.
  const RecordingOpener opener;
  write_old(pkg_, kGameIni, lines_of({"fps_limit=30"}));
  open();
  {
    platform::fail_temporary_files_as_disk_full(true);
    click("##show_fps");
    gui().frame();
    platform::fail_temporary_files_as_disk_full(false);
  }
  EXPECT_TRUE(gui().shows(rows[2].line)) << gui().texts();
  gui().click("Open folder##kavri.ini");
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(fs::weakly_canonical(g_opened[0]), fs::weakly_canonical(pkg_ / kGameIni.parent_path()));
}

// Another program's edit of the game settings shows on the tab within a second, as the game
// will read it.
TEST_F(OptionsTab, AnOutsideEditShowsOnTheTab) {
  write_old(pkg_, kGameIni, lines_of({"show_fps=0"}));
  open();
  EXPECT_EQ(state().stores.game_settings.str("show_fps", "?"), "0");
  write_old(pkg_, kGameIni, lines_of({"show_fps=1", "fps_limit=60"}));
  ASSERT_TRUE(gui().frames_until([&] { return state().stores.game_settings.str("show_fps", "?") == "1"; }));
  EXPECT_EQ(state().stores.game_settings.str("fps_limit", "?"), "60");
  EXPECT_EQ(game_ini(), lines_of({"show_fps=1", "fps_limit=60"})) << "nothing was written";
}

// A click at every third frame, far quicker than a hand: every one counts, and the last one is
// on disk once the input stops.
TEST_F(OptionsTab, ManyQuickClicksAreAllCountedAndAllWritten) {
#ifdef _WIN32
  constexpr int kClicks = 41;  // frames cost far more under Wine
#else
  constexpr int kClicks = 201;
#endif
  pkg_.write(kGameIni, lines_of({"show_fps=0"}));
  open();
  reveal("##show_fps");
  const HarnessItem* box = gui().item("##show_fps");
  ASSERT_NE(box, nullptr);
  const ImVec2 at = box->centre();
  for (int i = 0; i < kClicks; ++i) gui().click(at);
  EXPECT_TRUE(gui().shows("FPS counter [x]")) << gui().texts();
  EXPECT_EQ(game_ini(), lines_of({"show_fps=1"}));
}

#ifdef __linux__
// Counts the saves of one file in its directory: each is a new file renamed into place.
class SaveCounter {
 public:
  explicit SaveCounter(const fs::path& file)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(file.filename().string()) {
    ::inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO);
  }
  ~SaveCounter() { ::close(fd_); }
  SaveCounter(const SaveCounter&) = delete;
  SaveCounter& operator=(const SaveCounter&) = delete;

  // The saves since the last call.
  int take() {
    int saves = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        saves += event->len > 0 && name_ == event->name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return saves;
  }

 private:
  int fd_;
  std::string name_;
};

// Every frame of a drag changes two settings (the fraction, then the switch): the file is
// written at most once a frame, and holds the last position once the drag ends.
TEST_F(OptionsTab, ASliderDraggedAcrossItsRangeWritesAtMostOnceAFrame) {
  pkg_.write(kGameIni, "");
  open();
  reveal("##sharpening");
  const HarnessItem* slider = gui().item("##sharpening");
  ASSERT_NE(slider, nullptr);
  const float y = slider->centre().y, left = slider->min.x + 2, right = slider->max.x - 2;
  SaveCounter saves(pkg_ / kGameIni);
  gui().move_mouse(ImVec2(left, y));
  gui().frame();
  gui().mouse_button(ImVec2(left, y), true);
  int most = 0, total = 0;
  for (float x = left; x <= right; x += 3) {
    gui().move_mouse(ImVec2(x, y));
    gui().frame();
    const int now = saves.take();
    most = std::max(most, now);
    total += now;
  }
  gui().mouse_button(ImVec2(right, y), false);
  gui().frame();
  EXPECT_LE(most, 1) << "a frame wrote the file more than once";
  EXPECT_GT(total, 0);
  const Ini& game = state().stores.game_settings;
  EXPECT_EQ(game.str("sharpen", ""), "1");
  EXPECT_EQ(game_ini(), lines_of({("sharpness=" + game.str("sharpness", "?")).c_str(), "sharpen=1"}));
}
#endif

// What the pace held back is written when the launcher ends.
TEST_F(OptionsTab, ChangesHeldBackAreWrittenWhenTheLauncherEnds) {
  open();
  state().stores.game_settings.set("first", "1");
  state().stores.game_settings.set("second", "2");  // the same frame: it waits for the next
  EXPECT_EQ(pkg_.read(kGameIni), lines_of({"first=1"}));
  gui_.reset();
  EXPECT_EQ(pkg_.read(kGameIni), lines_of({"first=1", "second=2"}));
}

}  // namespace
