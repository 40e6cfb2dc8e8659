// The writing systems the launcher treats apart, by their character blocks: one table for the
// choice of a font for a character (Han characters look different in Japanese, Chinese and
// Korean fonts; kana, Hangul and Bopomofo each belong to one language) and for where a line
// may end (Japanese and Chinese run their words together without spaces).
#pragma once

enum class Script { kHan, kKana, kHangul, kBopomofo, kOther };

// The script `cp` belongs to, as far as these choices go; everything outside the East Asian
// blocks is kOther.
Script script_of(char32_t cp);

// Whether `cp` is of a script that runs its words together without spaces (Japanese and
// Chinese: Han, kana, Bopomofo, and the CJK punctuation and full-width forms with them), so a
// line may end between any two such characters.
bool runs_without_spaces(char32_t cp);
