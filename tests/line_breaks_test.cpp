// Japanese and Chinese lines end where those scripts let a line end, within the width; other
// text is left to the GUI library's own wrapping.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "text/language.h"
#include "text/line_breaks.h"

namespace {

// A face where the characters of East Asian scripts take 10 pixels and every other 5.
float advance(char32_t cp) { return cp >= 0x2E80 ? 10.0f : 5.0f; }

std::u32string code_points(std::string_view text) {
  std::u32string out;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    platform::next_code_point(text, i, cp);
    out += cp;
  }
  return out;
}

std::vector<std::u32string> lines_of(std::string_view text) {
  std::vector<std::u32string> lines(1);
  for (char32_t cp : code_points(text)) {
    if (cp == U'\n') {
      lines.emplace_back();
    } else {
      lines.back() += cp;
    }
  }
  return lines;
}

float width_of(const std::u32string& line) {
  float width = 0.0f;
  for (char32_t cp : line) width += advance(cp);
  return width;
}

std::u32string without_spaces_and_line_ends(std::string_view text) {
  std::u32string out;
  for (char32_t cp : code_points(text)) {
    if (cp != U' ' && cp != U'\n') out += cp;
  }
  return out;
}

// `broken` is `text` laid out for `width`: nothing but spaces given way to line ends; every line
// within the width; no line begins with what may not begin one or ends with what may not end one.
void expect_laid_out(std::string_view text, const std::string& broken, float width) {
  SCOPED_TRACE(broken);
  EXPECT_EQ(without_spaces_and_line_ends(text), without_spaces_and_line_ends(broken));
  const std::vector<std::u32string> lines = lines_of(broken);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& line = lines[i];
    EXPECT_LE(width_of(line), width) << "line " << i;
    if (line.empty()) continue;
    if (i > 0) EXPECT_TRUE(may_begin_line(line.front())) << "line " << i;
    if (i + 1 < lines.size()) EXPECT_TRUE(may_end_line(line.back())) << "line " << i;
  }
}

TEST(LineBreaks, JapaneseAndChineseLinesEndWhereTheirScriptsLetThem) {
  const struct {
    const char* text;
    float width;
    const char* expected;
  } cases[] = {
      // Ten characters to a line, ended between any two.
      {"設定ファイルを保存でき。", 105, "設定ファイルを保存で\nき。"},
      // The full stop may not begin a line: the character before it goes along.
      {"設定ファイルを保存で。", 105, "設定ファイルを保存\nで。"},
      // Nor may small kana; an opening bracket may not end a line.
      {"あいうえおかきくけこッ", 105, "あいうえおかきくけ\nこッ"},
      {"あいうえおかきくけ「こ」", 105, "あいうえおかきくけ\n「こ」"},
      // A space gives way to the line end; a Latin word next to them is one whole.
      {"保存できませんでした kavri.ini", 105, "保存できませんでした\nkavri.ini"},
      {"kavri.ini を保存できませんでした", 105, "kavri.ini を保存でき\nませんでした"},
      // Chinese alike; a line end the text has stays.
      {"无法保存设置文件不能，请检查。\n再试一次", 105, "无法保存设置文件不\n能，请检查。\n再试一次"},
      // Everything fits: nothing changes.
      {"保存しました。", 105, "保存しました。"},
  };
  for (const auto& c : cases) {
    const std::string broken = break_lines(c.text, c.width, advance);
    EXPECT_EQ(broken, c.expected) << c.text;
    expect_laid_out(c.text, broken, c.width);
  }
}

// Text of other scripts is the GUI library's to wrap at its spaces, as it always was: Korean
// writes spaces between its words.
TEST(LineBreaks, TextWithoutJapaneseOrChineseStaysAsItStands) {
  for (const char* text :
       {"Changes to kavri.ini are kept: another program holds the file open.",
        "Änderungen an kavri.ini bleiben erhalten.", "kavri.ini 파일의 변경 내용은 유지됩니다.", ""}) {
    EXPECT_EQ(break_lines(text, 40, advance), text);
  }
}

// Every Japanese and Chinese text of the launcher, at the widths its columns give them.
TEST(LineBreaks, EveryJapaneseAndChineseTextOfTheLauncherIsLaidOutWell) {
  for (const Language& language : kLanguages) {
    const std::string code = language.code;
    if (code != "ja" && code != "zh_CN" && code != "zh_TW") continue;
    set_language(language);
    const std::vector<std::string_view> texts = current_texts();
    ASSERT_GT(texts.size(), 50u) << code;
    for (std::string_view text : texts) {
      for (float width : {300.0f, 452.0f}) {
        expect_laid_out(text, break_lines(text, width, advance), width);
      }
    }
  }
  set_language(kEnglish);
}

}  // namespace
