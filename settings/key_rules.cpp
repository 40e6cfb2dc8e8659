/*
 * Finds and rewrites the lines of a settings file that hold a given key. parse_setting takes a
 * line apart under the key rule. is_setting_of gives the same answer for one key by scanning the
 * line in place. apply_setting uses it to collect the matching lines and then rewrites or appends.
 */
#include "settings/key_rules.h"

#include <vector>

namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool parse_setting(std::string_view line, KeyRule rule, std::string_view& key, std::string_view& value) {
  if (rule == KeyRule::entry && (line.empty() || line.front() == '#' || line.front() == ';')) return false;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  if (rule == KeyRule::entry) {
    key = trim_blanks(key);
    value = trim_blanks(value);
  }
  return true;
}

bool is_setting_of(std::string_view line, KeyRule rule, std::string_view key) {
  // No key part holds "=", and an entry's key part is trimmed: such keys match no line.
  if (key.find('=') != std::string_view::npos) return false;
  // For key "a", "a=1" matches but "ab=1" and "a" do not: the byte right after the key must be
  // "=".
  if (rule == KeyRule::exact) return line.size() > key.size() && line[key.size()] == '=' && line.starts_with(key);
  // The scan below skips blanks around the key, so a key such as "a " would match "a =1", whose
  // trimmed key is "a"; such keys take the full parse instead.
  if (key.empty() || is_blank(key.front()) || is_blank(key.back())) {
    std::string_view k, v;
    return parse_setting(line, rule, k, v) && k == key;
  }
  if (line.empty() || line.front() == '#' || line.front() == ';') return false;
  size_t at = 0;
  while (at < line.size() && is_blank(line[at])) ++at;
  // For example, key "fov" on "  fov = 90" skips to 2, matches up to 5, skips the blank and finds
  // "=" at 6.
  if (line.compare(at, key.size(), key) != 0) return false;
  at += key.size();
  while (at < line.size() && is_blank(line[at])) ++at;
  return at < line.size() && line[at] == '=';
}

void apply_setting(Lines& lines, KeyRule rule, const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value;
  // Indices are gathered in ascending order, as replace_all needs, so duplicates are rewritten in
  // one pass.
  std::vector<std::size_t> matching;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_setting_of(lines[i], rule, key)) matching.push_back(i);
  }
  if (matching.empty()) {
    lines.push_back(line);
  } else {
    lines.replace_all(matching, line);
  }
}
