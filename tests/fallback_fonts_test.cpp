// Characters the launcher's fonts lack, drawn from the system's fonts: through the real frame
// function, with the system's own fonts (fontconfig and Debian's fonts-noto-cjk on Linux; the
// Windows fonts folder, where the test set-up puts copies of the same collection, under Wine),
// and through the seam that names the font files, for every kind of bad font file.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fake_interpreter.h"
#include "fonts/faces.h"
#include "fonts/fallback_fonts.h"
#include "gui_harness.h"
#include "platform/platform.h"
#include "platform/system_fonts.h"
#include "psf_writing.h"

namespace fs = std::filesystem;

namespace {

// The non-ASCII characters of `utf8`.
std::vector<char32_t> wide_characters(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (platform::next_code_point(utf8, i, cp) && cp >= 0x80) out.push_back(cp);
  }
  return out;
}

// The characters of `utf8` that `font` draws with the replacement glyph (or nothing) at the
// launcher's size, in hexadecimal: empty when every one has a glyph of its own.
std::string not_drawn(ImFont* font, std::string_view utf8) {
  std::string missing;
  ImFontBaked* baked = font->GetFontBaked(kRegularFontPx);
  for (const char32_t cp : wide_characters(utf8)) {
    const ImFontGlyph* glyph = baked->FindGlyphNoFallback(static_cast<ImWchar>(cp));
    if (!glyph || !glyph->Visible) missing += " U+" + std::to_string(static_cast<unsigned>(cp));
  }
  return missing;
}

bool file_is_there(const char* path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A font finder that names the files a test chose and counts how often it is asked.
struct NamedFonts {
  std::vector<platform::FontFace> faces;
  int asked = 0;
  std::string last_language;
  FontFinder finder() {
    return [this](std::span<const char32_t>, std::string_view language) {
      ++asked;
      last_language = language;
      return faces;
    };
  }
};

class FallbackFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { install_fake_interpreter(pkg_); }
  void TearDown() override { gui_.reset(); }

  // A game folder named `folder` (below the package root) holding a game titled `title`.
  std::string make_game(const fs::path& folder, const std::string& title) {
    pkg_.write(folder / "sce_sys" / "param.sfo",
               psf_writing::bytes_of(psf_writing::game_table(title, "QPRD40917", "01.03")));
    return platform::utf8_from_path(pkg_ / folder);
  }
  // Starts the launcher on `folder`; `finder`, when given, stands in for the system's fonts.
  GuiHarness& start(const std::string& folder, FontFinder finder = nullptr,
                    std::vector<SystemLocale> locales = {{"en", "US"}}) {
    pkg_.write("out/QPRD40917/game-folder.txt", folder + "\n");
    gui_ = std::make_unique<GuiHarness>(pkg_);
    if (finder) fonts().use_font_finder(std::move(finder));
    fonts().use_preferred_locales(std::move(locales));
    return *gui_;
  }
  // Runs frames until the folder row shows its answer (it comes from the disk worker) and
  // nothing waits for a font any more.
  void frames_until_loaded() {
    EXPECT_TRUE(gui_->frames_until([&] {
      const GameFolder& folder = gui_->state().folder;
      return folder.game_folder[0] == '\0' || (folder.lookout.answered && !folder.view.checking);
    }));
    gui_->frame();
    EXPECT_TRUE(gui_->frames_until([&] { return !fonts().waiting(); }));
    gui_->frame(2);
  }
  FallbackFonts& fonts() { return gui_->state().win.fallback_fonts; }
  ImFont* regular() { return gui_->state().win.faces.regular; }
  bool is_loaded(const fs::path& file) {
    return std::any_of(fonts().loaded().begin(), fonts().loaded().end(),
                       [&](const FallbackFonts::Loaded& l) { return l.face.file == file; });
  }

  // The system has an East Asian font the tests can expect it to pick.
  bool system_has_cjk_font() {
    const char32_t han[] = {U'\u65E5'};
    return !platform::fonts_for(han, "ja").empty();
  }

  TempPackage pkg_;
  ScopedLaunchEnvironment environment_;
  std::unique_ptr<GuiHarness> gui_;
};

#define SKIP_WITHOUT_CJK_FONT()                                                                         \
  if (!system_has_cjk_font()) {                                                                         \
    ASSERT_FALSE(file_is_there(GLIMWICK_CJK_FONT_FILE) && !kUnderWine) << "the system's fonts miss it"; \
    GTEST_SKIP() << "no East Asian font on this system (scripts/bootstrap.sh installs fonts-noto-cjk)"; \
  }

#ifdef _WIN32
constexpr bool kUnderWine = true;  // the Wine prefix holds the fonts only when the test set-up put them there
#else
constexpr bool kUnderWine = false;
#endif

TEST(Script, SortsCharactersByTheLanguagesThatWriteThem) {
  const struct {
    char32_t cp;
    Script script;
  } cases[] = {
      {U'A', Script::kOther},        {U'\u00E9', Script::kOther},    {U'\u2605', Script::kOther},
      {U'\u65E5', Script::kHan},     {U'\u3002', Script::kHan},      {U'\uFF01', Script::kHan},
      {U'\U00020000', Script::kHan}, {U'\u3042', Script::kKana},     {U'\u30AB', Script::kKana},
      {U'\uFF76', Script::kKana},    {U'\uD55C', Script::kHangul},   {U'\u1100', Script::kHangul},
      {U'\u3131', Script::kHangul},  {U'\u3105', Script::kBopomofo}, {U'\U0001F600', Script::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(script_of(c.cp), c.script) << static_cast<unsigned>(c.cp);
}

TEST(FontLanguage, HanFollowsTheFirstEastAsianLanguageThePlayerPrefers) {
  using Locales = std::vector<SystemLocale>;
  const struct {
    Locales preferred;
    const char* han;
    const char* other;
  } cases[] = {
      {{{"ja", "JP"}}, "ja", "ja"},
      {{{"zh", "CN"}}, "zh-cn", "zh"},
      {{{"zh", ""}}, "zh-cn", "zh"},
      {{{"zh", "TW"}}, "zh-tw", "zh"},
      {{{"zh", "HK"}}, "zh-hk", "zh"},
      {{{"zh", "Hant"}}, "zh-tw", "zh"},
      {{{"ZH", "tw"}}, "zh-tw", "zh"},
      {{{"ko", "KR"}}, "ko", "ko"},
      {{{"en", "US"}, {"ja", "JP"}}, "ja", "en"},
      {{{"de", "DE"}, {"fr", ""}}, "de", "de"},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.han);
    EXPECT_EQ(font_language(Script::kHan, c.preferred), c.han);
    EXPECT_EQ(font_language(Script::kOther, c.preferred), c.other);
    // Kana, Hangul and Bopomofo belong to one language whatever the player prefers.
    EXPECT_EQ(font_language(Script::kKana, c.preferred), "ja");
    EXPECT_EQ(font_language(Script::kHangul, c.preferred), "ko");
    EXPECT_EQ(font_language(Script::kBopomofo, c.preferred), "zh-tw");
  }
}

// Latin text on every tab: no font is looked for, none is read, and the fonts stay as loaded.
TEST_F(FallbackFontsTest, ALatinStartLoadsNoFont) {
  NamedFonts system;
  const std::string title =
      "Kavri \xE2\x80\x93 \xC3\x89"
      "dition";
  GuiHarness& gui = start(make_game("Caf\xC3\xA9 games/kavri", title), system.finder());
  const int sources = regular()->Sources.Size;
  gui.frame(3);
  for (const char* tab : {"OPTIONS", "CONTROLS", "LAUNCHER"}) {
    gui.click(tab);
    gui.frame(2);
  }
  EXPECT_TRUE(gui.shows("Game folder found: " + title + " (v01.03)")) << gui.texts();
  EXPECT_EQ(system.asked, 0);
  EXPECT_TRUE(fonts().loaded().empty());
  EXPECT_FALSE(fonts().waiting());
  EXPECT_EQ(regular()->Sources.Size, sources);
}

// A folder, a title and the log lines of a failed run in Japanese, Chinese and Korean: every
// character is drawn with a glyph of its own, from a font of the system's.
TEST_F(FallbackFontsTest, EastAsianFoldersTitlesAndLogLinesDrawRealGlyphs) {
  SKIP_WITHOUT_CJK_FONT();
  const struct {
    const char* name;
    std::string folder, title, log;
  } cases[] = {
      {"Japanese", "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC/\xE6\x98\x9F\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E",
       "\xE6\x98\x9F\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E",
       "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C"
       "\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
      {"Chinese", "\xE6\xB8\xB8\xE6\x88\x8F/\xE6\x98\x9F\xE4\xB9\x8B\xE7\x89\xA9\xE8\xAF\xAD",
       "\xE6\x98\x9F\xE4\xB9\x8B\xE7\x89\xA9\xE8\xAF\xAD",
       "\xE9\x94\x99\xE8\xAF\xAF\xEF\xBC\x9A\xE6\x89\xBE\xE4\xB8\x8D\xE5\x88\xB0\xE6\x96\x87\xE4\xBB\xB6"},
      {"Korean", "\xEA\xB2\x8C\xEC\x9E\x84/\xEB\xB3\x84\xEC\x9D\x98 \xEC\x9D\xB4\xEC\x95\xBC\xEA\xB8\xB0",
       "\xEB\xB3\x84\xEC\x9D\x98 \xEC\x9D\xB4\xEC\x95\xBC\xEA\xB8\xB0",
       "\xEC\x98\xA4\xEB\xA5\x98: \xED\x8C\x8C\xEC\x9D\xBC\xEC\x9D\x84 \xEC\xB0\xBE\xEC\x9D\x84 \xEC\x88\x98 "
       "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = make_game(platform::path_from_utf8(c.folder), c.title);
    pkg_.write("output.txt", "Traceback\n\x1B[31m" + c.log + "\x1B[0m\n");
    configure_fake_interpreter(pkg_, "exit 1\nprint " + platform::utf8_from_path(pkg_ / "output.txt") + "\n");
    GuiHarness& gui = start(folder);
    frames_until_loaded();
    EXPECT_TRUE(gui.shows("Game folder found: " + c.title + " (v01.03)")) << gui.texts();
    gui.click("PLAY");
    ASSERT_TRUE(gui.frames_until([&] { return !gui.state().run.child; }, std::chrono::seconds(30)));
    frames_until_loaded();
    EXPECT_TRUE(gui.shows(c.log)) << gui.texts();
    EXPECT_FALSE(fonts().loaded().empty());
    for (const std::string& text : {folder, c.title, c.log}) EXPECT_EQ(not_drawn(regular(), text), "") << text;
    // Only the font that drew them has the system's font behind it.
    for (const FallbackFonts::Loaded& loaded : fonts().loaded()) {
      EXPECT_EQ(loaded.behind, std::vector<ImFont*>{regular()}) << loaded.face.file;
    }
    gui_.reset();
  }
}

// Text drawn in the bold font while the regular one already has a font behind it: the bold font
// gets its own, for the characters its texts need, and a font merged for one script serves the
// other characters it has without another search.
TEST_F(FallbackFontsTest, EachFontGetsTheSystemFontItsTextsNeed) {
  SKIP_WITHOUT_CJK_FONT();
  const std::string title = "\xE6\x98\x9F\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E";  // 星の物語: kana and Han
  int searches = 0;
  GuiHarness& gui = start(make_game("game", title), [&](std::span<const char32_t> cps, std::string_view language) {
    ++searches;
    return platform::fonts_for(cps, language);
  });
  frames_until_loaded();
  ASSERT_EQ(fonts().loaded().size(), 1u);
  EXPECT_EQ(searches, 1) << "the font found for the kana has the Han characters too";
  ImFont* bold = gui.state().win.faces.bold;
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(not_drawn(bold, title), "");

  // A button label in the bold font, as a translated tab label would be.
  struct Label {
    FallbackFonts* fonts;
    ImFont* bold;
    std::string text;
  } label{&fonts(), bold, title};
  ImGuiContextHook hook{};
  hook.Type = ImGuiContextHookType_NewFramePost;
  hook.UserData = &label;
  hook.Callback = [](ImGuiContext*, ImGuiContextHook* h) {
    auto* l = static_cast<Label*>(h->UserData);
    ImGui::PushFont(l->bold, kBoldFontPx);
    l->fonts->need(l->text);
    ImGui::PopFont();
  };
  const ImGuiID hook_id = ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
  frames_until_loaded();
  ImGui::RemoveContextHook(ImGui::GetCurrentContext(), hook_id);
  EXPECT_EQ(not_drawn(bold, title), "");
  EXPECT_EQ(not_drawn(regular(), title), "");
  ASSERT_EQ(fonts().loaded().size(), 1u) << "the same file, read once more for the bold font";
  EXPECT_EQ(fonts().loaded().front().behind, (std::vector<ImFont*>{regular(), bold}));
  EXPECT_EQ(searches, 2);
}

// Han characters are drawn as the player's language draws them: where the system has fonts of
// several languages, the preferred language's comes first.
TEST_F(FallbackFontsTest, HanCharactersComeFromTheFontOfThePreferredLanguage) {
  SKIP_WITHOUT_CJK_FONT();
  const std::string han = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE9\xAA\xA8";  // 中文字骨
  const struct {
    SystemLocale locale;
    const char* linux_family;  // the face of Debian's collection fontconfig picks
    const char* windows_file;  // the file Windows ships for that language
  } cases[] = {
      {{"ja", "JP"}, "Noto Sans CJK JP", "YuGothM.ttc"},
      {{"zh", "CN"}, "Noto Sans CJK SC", "msyh.ttc"},
      {{"zh", "TW"}, "Noto Sans CJK TC", "msjh.ttc"},
      {{"ko", "KR"}, "Noto Sans CJK KR", "malgun.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.language + "-" + c.locale.country);
    GuiHarness& gui = start(make_game("game", han), nullptr, {c.locale});
    frames_until_loaded();
    ASSERT_EQ(fonts().loaded().size(), 1u);
    const platform::FontFace& face = fonts().loaded().front().face;
#ifdef _WIN32
    EXPECT_EQ(face.file.filename(), c.windows_file);
#else
    EXPECT_EQ(face.family, c.linux_family) << face.file;
#endif
    EXPECT_EQ(not_drawn(regular(), han), "");
    gui.frame();
    gui_.reset();
  }
}

// Font files that are missing, unreadable, cut short or no font at all are passed by for the
// next one; a collection's face is found by its family.
TEST_F(FallbackFontsTest, BadFontFilesArePassedBy) {
  if (!file_is_there(GLIMWICK_CJK_FONT_FILE)) GTEST_SKIP() << GLIMWICK_CJK_FONT_FILE << " is missing";
  std::string cjk;
  {
    std::FILE* f = std::fopen(GLIMWICK_CJK_FONT_FILE, "rb");
    ASSERT_TRUE(f);
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) cjk.append(buffer, n);
    std::fclose(f);
  }
  pkg_.write("fonts/empty.ttf", "");
  pkg_.write("fonts/text.ttf", "Not a font, only a text that happens to be long enough to hold a header.");
  pkg_.write("fonts/cut.ttc", cjk.substr(0, cjk.size() / 3));
  pkg_.write("fonts/header.ttc", cjk.substr(0, 4096));
  pkg_.write("fonts/good.ttc", cjk);
  fs::create_directories(pkg_ / "fonts" / "folder.ttf");
  NamedFonts system;
  for (const char* name : {"missing.ttf", "folder.ttf", "empty.ttf", "text.ttf", "cut.ttc", "header.ttc"}) {
    system.faces.push_back({pkg_ / "fonts" / name, -1, "Noto Sans CJK KR"});
  }
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((pkg_ / "fonts" / "fifo.ttf").c_str(), 0644), 0);
  system.faces.push_back({pkg_ / "fonts" / "fifo.ttf", 0, ""});
#endif
  system.faces.push_back({pkg_ / "fonts" / "good.ttc", -1, "Noto Sans CJK KR"});

  const std::string title = "\xEB\xB3\x84\xEC\x9D\x98 \xEC\x9D\xB4\xEC\x95\xBC\xEA\xB8\xB0";  // 별의 이야기
  GuiHarness& gui = start(make_game("game", title), system.finder());
  frames_until_loaded();
  EXPECT_EQ(system.asked, 1);
  EXPECT_EQ(system.last_language, "ko");
  ASSERT_EQ(fonts().loaded().size(), 1u);
  const platform::FontFace& face = fonts().loaded().front().face;
  EXPECT_EQ(face.file, pkg_ / "fonts" / "good.ttc");
  EXPECT_EQ(face.family, "Noto Sans CJK KR");
  EXPECT_GT(face.index, 0) << "the Korean face, not the collection's first";
  EXPECT_EQ(not_drawn(regular(), title), "");
  EXPECT_TRUE(gui.shows("Game folder found: " + title + " (v01.03)"));
}

// When no font of the system has a character (or the system names no font, or only bad ones),
// the replacement glyph stays and the character is never looked for again.
TEST_F(FallbackFontsTest, ACharacterNoFontHasIsLookedForOnce) {
  pkg_.write("fonts/text.ttf", "no font");
  const struct {
    const char* name;
    std::vector<platform::FontFace> faces;
  } cases[] = {
      {"the system names no font", {}},
      {"only files that are no fonts", {{pkg_ / "fonts" / "text.ttf", 0, ""}, {pkg_ / "fonts" / "gone.ttf", -1, "X"}}},
      {"a font without the character", {{GLIMWICK_FONT_FILE, 0, ""}}},
  };
  const std::string title = "\xE6\x98\x9F\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E";  // 星の物語
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NamedFonts system{c.faces};
    GuiHarness& gui = start(make_game("game", title), system.finder());
    frames_until_loaded();
    EXPECT_TRUE(gui.shows("Game folder found: " + title + " (v01.03)")) << "drawn with replacement glyphs";
    const int searches = system.asked;
    EXPECT_GE(searches, 1);
    EXPECT_LE(searches, 2) << "once for the kana, once for the Han characters";
    // The same characters in new texts: still nothing to look for.
    gui.click("##game");
    gui.key(SDL_SCANCODE_END);
    gui.type(title);
    gui.frame(5);
    EXPECT_EQ(system.asked, searches);
    EXPECT_TRUE(fonts().loaded().empty());
    EXPECT_NE(not_drawn(regular(), title), "");
    EXPECT_TRUE(std::string(gui.state().folder.game_folder.data()).ends_with(title));
    gui_.reset();
  }
}

// Characters beyond what the GUI library's characters hold (emoji) and text that is not UTF-8
// are drawn with the replacement glyph; no font is looked for them.
TEST_F(FallbackFontsTest, EmojiAndBrokenTextLookForNothing) {
  NamedFonts system;
  std::string folder = platform::utf8_from_path(pkg_ / "games") + "/\xF0\x9F\x8E\xAE \xF0\x9F\x98\x80 \xED\xA0\x80\xFF";
#ifdef _WIN32
  // A Windows name may hold an unpaired surrogate; it reaches the launcher as U+FFFD.
  folder += platform::utf8_from_path(fs::path(std::wstring(L"x\xD800y")));
#endif
  GuiHarness& gui = start(folder, system.finder());
  gui.frame(5);
  EXPECT_EQ(system.asked, 0);
  EXPECT_FALSE(fonts().waiting());
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), folder);
}

// A field full of one East Asian character: one search, one font, every frame after it as
// cheap as any other.
TEST_F(FallbackFontsTest, AFieldFullOfOneCharacterLoadsOneFontOnce) {
  SKIP_WITHOUT_CJK_FONT();
  int searches = 0;
  std::string folder;
  while (folder.size() + 3 < kGameFolderBytes) folder += "\xE6\x97\xA5";  // 日
  GuiHarness& gui = start(folder, [&](std::span<const char32_t> cps, std::string_view language) {
    ++searches;
    EXPECT_EQ(cps.size(), 1u);
    return platform::fonts_for(cps, language);
  });
  frames_until_loaded();
  gui.frame(10);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(fonts().loaded().size(), 1u);
  EXPECT_EQ(not_drawn(regular(), "\xE6\x97\xA5"), "");
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), folder);
}

// An input method's text: the composition (SDL_EVENT_TEXT_EDITING) leaves the field alone and
// the system shows it at the caret; the committed text lands in the field and is drawn with
// real glyphs, and the place for the candidate window follows the caret.
TEST_F(FallbackFontsTest, TextAnInputMethodCommitsLandsInTheFieldWithRealGlyphs) {
  SKIP_WITHOUT_CJK_FONT();
  const std::string start_folder;  // empty, so that the caret starts at the field's left
  GuiHarness& gui = start(start_folder);
  gui.frame();
  gui.click("##game");
  gui.key(SDL_SCANCODE_END);
  gui.frame();
  SDL_Rect before{};
  ASSERT_TRUE(SDL_GetTextInputArea(gui.state().win.window, &before, nullptr));

  static const char kComposing[] = "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93";  // にほん, not yet committed
  SDL_Event editing{};
  editing.type = SDL_EVENT_TEXT_EDITING;
  editing.edit.windowID = SDL_GetWindowID(gui.state().win.window);
  editing.edit.text = kComposing;
  editing.edit.start = 3;
  editing.edit.length = 0;
  gui.push(editing);
  gui.frame(2);
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), start_folder);

  const std::string committed = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
  gui.type(committed);
  frames_until_loaded();
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), start_folder + committed);
  EXPECT_EQ(not_drawn(regular(), committed), "");
  SDL_Rect after{};
  ASSERT_TRUE(SDL_GetTextInputArea(gui.state().win.window, &after, nullptr));
  EXPECT_GT(after.x, before.x) << "the candidate window follows the caret";
  EXPECT_EQ(after.y, before.y);
}

}  // namespace
