// The binding store: the mouse settings file held as its lines, with the defaults of every
// binding, and a cheap check that picks up edits other programs make to the file.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "controls/panel.h"
#include "platform/platform.h"
#include "settings/ini.h"

namespace fs = std::filesystem;

namespace KavriControls {

namespace {

constexpr std::int64_t kReloadSpacingNs = 700'000'000;

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// An entry line is "key=value" whose very first character is not "#" or ";". Both parts are
// trimmed, and only the first "=" separates them, so values may hold "=" themselves.
bool parse_entry(std::string_view line, std::string_view& key, std::string_view& value) {
  if (line.empty() || line.front() == '#' || line.front() == ';') return false;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = trimmed(line.substr(0, eq));
  value = trimmed(line.substr(eq + 1));
  return true;
}

// Lines end at LF, with any CRs before it dropped. A CR inside a line also ends it: files
// saved with old Mac line ends would otherwise read as one line, and rewriting its first
// entry would drop every setting after it.
std::vector<std::string> split_file_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::string& line : split_lines(bytes)) {
    size_t start = 0;
    for (size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', start)) {
      lines.push_back(line.substr(start, cr - start));
      start = cr + 1;
    }
    lines.push_back(start == 0 ? std::move(line) : line.substr(start));
  }
  return lines;
}

fs::file_time_type modification_time(const fs::path& file, bool& ok) {
  std::error_code ec;
  const fs::file_time_type time = fs::last_write_time(file, ec);
  ok = !ec;
  return ok ? time : fs::file_time_type::min();
}

}  // namespace

void Panel::Load() {
  lines.clear();
  std::string bytes;
  if (!path.empty() && read_file(path, bytes)) lines = split_file_lines(bytes);
  bool ok = false;
  seen_mtime = modification_time(path, ok);
}

void Panel::Save() {
  if (path.empty()) return;
  // Written whole to a temporary file and renamed over the old one: a crash mid-save can
  // never leave the bindings half written.
  platform::replace_file(path, join_lines(lines));
  // Remember the time of our own write, so the reload check does not read it back.
  bool ok = false;
  seen_mtime = modification_time(path, ok);
}

bool Panel::Find(const std::string& key, std::string& value) const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::string_view k, v;
    if (parse_entry(*it, k, v) && k == key) {
      value.assign(v);
      return true;
    }
  }
  return false;
}

std::string Panel::Get(const std::string& key, const std::string& fallback) const {
  std::string value;
  return Find(key, value) ? value : fallback;
}

void Panel::Set(const std::string& key, const std::string& value, bool save) {
  bool matched = false;
  for (std::string& line : lines) {
    std::string_view k, v;
    if (parse_entry(line, k, v) && k == key) {
      line = key + "=" + value;
      matched = true;
    }
  }
  if (!matched) lines.push_back(key + "=" + value);
  if (save) Save();
}

std::string Panel::Trim(std::string s) { return std::string(trimmed(s)); }

std::string Panel::Num(float x) {
  // Room for the widest float ("%.2f" of FLT_MAX is 42 characters), so no value is cut short.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(x));
  return text;
}

void Panel::ReloadCheck() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  ReloadCheck(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void Panel::ReloadCheck(std::int64_t now_ns) {
  if (now_ns - last_check_ns < kReloadSpacingNs) return;
  last_check_ns = now_ns;
  bool ok = false;
  const fs::file_time_type time = modification_time(path, ok);
  // A vanished file keeps what is in memory; the next save writes it back.
  if (ok && time != seen_mtime) Load();
}

}  // namespace KavriControls
