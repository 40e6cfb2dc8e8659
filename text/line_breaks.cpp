#include "text/line_breaks.h"

#include "platform/text.h"
#include "text/scripts.h"

bool may_begin_line(char32_t cp) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー’”）〕］｝〉》」』】〙〗〟｠»‐゠–〜"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ…‥,.:;?!)]}%";
  return kClosing.find(cp) == std::u32string_view::npos;
}

bool may_end_line(char32_t cp) {
  static constexpr std::u32string_view kOpening = U"‘“（〔［｛〈《「『【〘〖〝｟«([{";
  return kOpening.find(cp) == std::u32string_view::npos;
}

std::string break_lines(std::string_view text, float width, const std::function<float(char32_t)>& advance) {
  bool needed = false;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size() && !needed;) {
    platform::next_code_point(text, i, cp);
    needed = runs_without_spaces(cp);
  }
  if (!needed) return std::string(text);

  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t line = 0;                         // where the line being laid out begins
  float used = 0.0f;                            // the width of the line so far
  std::size_t end = std::string_view::npos;     // where it may end at the latest: before `end`
  std::size_t next = 0;                         // and where the next line then begins
  std::size_t spaces = std::string_view::npos;  // where the run of spaces just before began
  char32_t before = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    platform::next_code_point(text, i, cp);
    if (cp == '\n') {
      out.append(text.substr(line, i - line));
      line = i;
      used = 0.0f;
      end = spaces = std::string_view::npos;
      before = 0;
      continue;
    }
    if (at > line) {
      if (cp == ' ') {
        if (before != ' ') spaces = at;
      } else if (before == ' ') {
        if (spaces > line) {
          end = spaces;
          next = at;
        }
      } else if ((runs_without_spaces(before) || runs_without_spaces(cp)) && may_begin_line(cp) &&
                 may_end_line(before)) {
        end = next = at;
      }
    }
    const float w = advance(cp);
    // Half a pixel to spare: the GUI library adds the same widths in another order, and must
    // find the line fitting too, or it would end it once more.
    if (cp != ' ' && used + w > width - 0.5f && end != std::string_view::npos) {
      out.append(text.substr(line, end - line));
      out.push_back('\n');
      line = next;
      used = 0.0f;
      for (std::size_t j = line; j < at;) {
        char32_t c = 0;
        platform::next_code_point(text, j, c);
        used += advance(c);
      }
      end = spaces = std::string_view::npos;
    }
    used += w;
    before = cp;
  }
  out.append(text.substr(line));
  return out;
}
