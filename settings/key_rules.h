// How a settings file's line holds a setting, and the rule by which a change is written.
#pragma once

#include <string>
#include <string_view>

#include "settings/lines.h"

// How a store tells a setting line and its key.
enum class KeyRule {
  exact,  // the key is every byte before the first "=", the value every byte after it
  entry,  // the same, but a line that begins with "#" or ";" is no setting, and key and value
          // are trimmed of spaces, tabs, CRs and LFs
};

// `s` without the spaces, tabs, CRs and LFs at either end (what an entry's key and value lose).
std::string_view trim_blanks(std::string_view s);

// The key and value of `line` under `rule`; false when the line holds no setting.
bool parse_setting(std::string_view line, KeyRule rule, std::string_view& key, std::string_view& value);
// Whether `line` is a setting of `key` under `rule`: parse_setting's answer, found without
// taking the line apart where it can be (lookups run every frame, over every line).
bool is_setting_of(std::string_view line, KeyRule rule, std::string_view key);

// The write rule: every line whose key is `key` becomes key=value where it stands; when none
// is, key=value is appended as the last line.
void apply_setting(Lines& lines, KeyRule rule, const std::string& key, const std::string& value);
