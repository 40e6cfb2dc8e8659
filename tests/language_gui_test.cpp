// The launcher in every language, drawn headless as a player sees it: every tab at 100 % and
// 200 %, with no text outside the window or over another item; a language switch while running;
// the first start in the system's language; and settings files that never change with the
// language.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "shell/window/scale.h"
#include "text/language.h"

namespace fs = std::filesystem;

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

// Fails for every item of the last frame that leaves its column (its window cuts it off at a
// side), and every two that overlap where they show. An item wholly inside another is its text
// or its part (a button's label, a slider's frame).
void expect_fits(const GuiHarness& gui, const std::string& where) {
  std::vector<HarnessItem> shown;
  for (const HarnessItem& item : gui.items()) {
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
}

// Where the wheel scrolls each tab's column, in design units.
constexpr ImVec2 kOptionsColumn{260, 370};
constexpr ImVec2 kControlsList{900, 300};

void choose_language(GuiHarness& gui, const Language& language) {
  gui.state().options.language_choice = &language;
  gui.frame();
}

}  // namespace

// Every tab in every language, at the top and the bottom of what scrolls, on a display of 100 %
// and of 200 %.
class EveryLanguage : public ::testing::TestWithParam<float> {};

TEST_P(EveryLanguage, FitsOnEveryTab) {
  TempPackage pkg;
  GuiHarness gui(pkg, HarnessDisplay{GetParam()});
  for (const Language& language : kLanguages) {
    choose_language(gui, language);
    ASSERT_STREQ(current_language().code, language.code);
    for (const int tab : {kTabLauncher, kTabOptions, kTabControls}) {
      gui.state().tab = tab;
      gui.frame(2);
      const std::string where = std::string(language.code) + " tab " + std::to_string(tab);
      expect_fits(gui, where + " top");
      if (tab == kTabLauncher) continue;
      const ImVec2 column = tab == kTabOptions ? kOptionsColumn : kControlsList;
      gui.wheel(column, -60);
      gui.frame(2);
      expect_fits(gui, where + " bottom");
      gui.wheel(column, 60);
      gui.frame();
    }
  }
  choose_language(gui, kEnglish);
}

INSTANTIATE_TEST_SUITE_P(Scales, EveryLanguage, ::testing::Values(1.0f, 2.0f));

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
      {nullptr, "de-CH,en", "de"},      {nullptr, "pt-PT", "pt_BR"},   {nullptr, "zh-HK", "zh_TW"},
      {nullptr, "zh-Hans-SG", "zh_CN"}, {nullptr, "xx,fr-CA", "fr"},   {nullptr, "", "en"},
      {nullptr, "ko-KR", "ko"},         {"", "ru-RU", "ru"},           {"../../etc/passwd", "ja", "ja"},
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
