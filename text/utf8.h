// Cutting UTF-8 text without cutting a character.
#pragma once

#include <cstddef>
#include <string_view>

// Where `text` may be cut at or before byte `at` without cutting into a UTF-8 character: `at`
// itself, or the start of the character that byte `at` lies inside. The GUI library's text
// measure can stop inside a broken sequence that swallowed the start of a whole character
// after it, so whatever it gives is brought back to a character's start.
std::size_t utf8_cut(std::string_view text, std::size_t at);
