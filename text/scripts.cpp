#include "text/scripts.h"

namespace {

struct Block {
  char32_t first, last;
  Script script;
};

// The blocks of each East Asian script, in order; everything else is kOther. The CJK symbols
// and punctuation, the full-width forms and the ideographic extensions count with Han.
constexpr Block kBlocks[] = {
    {0x1100, 0x11FF, Script::kHangul}, {0x2E80, 0x2FDF, Script::kHan},      {0x3000, 0x303F, Script::kHan},
    {0x3040, 0x30FF, Script::kKana},   {0x3100, 0x312F, Script::kBopomofo}, {0x3130, 0x318F, Script::kHangul},
    {0x3190, 0x319F, Script::kHan},    {0x31A0, 0x31BF, Script::kBopomofo}, {0x31C0, 0x31EF, Script::kHan},
    {0x31F0, 0x31FF, Script::kKana},   {0x3200, 0x4DBF, Script::kHan},      {0x4E00, 0x9FFF, Script::kHan},
    {0xA960, 0xA97F, Script::kHangul}, {0xAC00, 0xD7FF, Script::kHangul},   {0xF900, 0xFAFF, Script::kHan},
    {0xFE30, 0xFE4F, Script::kHan},    {0xFF00, 0xFF65, Script::kHan},      {0xFF66, 0xFF9F, Script::kKana},
    {0xFFA0, 0xFFDC, Script::kHangul}, {0xFFE0, 0xFFEF, Script::kHan},      {0x1B000, 0x1B16F, Script::kKana},
    {0x20000, 0x3FFFF, Script::kHan},
};

}  // namespace

Script script_of(char32_t cp) {
  for (const Block& block : kBlocks) {
    if (cp < block.first) break;
    if (cp <= block.last) return block.script;
  }
  return Script::kOther;
}

bool runs_without_spaces(char32_t cp) {
  const Script script = script_of(cp);
  return script == Script::kHan || script == Script::kKana || script == Script::kBopomofo;
}
