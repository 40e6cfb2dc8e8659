// Where lines of Japanese and Chinese text may end. Those scripts write their words without
// spaces between them, and the GUI library ends lines only at spaces and after punctuation, or
// wherever the width runs out: a line could begin with "。" or end with "「".
#pragma once

#include <functional>
#include <string>
#include <string_view>

// `text` with a line end put wherever a line would grow past `width`, measured by `advance`
// (a character's width), if the text holds Japanese or Chinese. A line may then end between
// any two characters either side of which is one of theirs, except before a character that may
// not begin a line (closing punctuation, small kana, the prolonged sound mark) or after one
// that may not end it (an opening bracket), and at a space, which gives way to the line end.
// Text holding none of those characters comes back as it stands, for the GUI library to wrap
// at its spaces; so does a stretch with nowhere to end before `width`.
std::string break_lines(std::string_view text, float width, const std::function<float(char32_t)>& advance);

// Whether a line may begin with `cp` in Japanese and Chinese text.
bool may_begin_line(char32_t cp);
// Whether a line may end with `cp` in Japanese and Chinese text.
bool may_end_line(char32_t cp);
