// The binding store: the mouse settings file held as its lines, with the defaults of every
// binding, and a cheap check that picks up edits other programs make to the file.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <functional>
#include <optional>

#include "controls/panel.h"
#include "platform/files.h"
#include "settings/ini.h"


namespace KavriControls {

namespace {

constexpr std::int64_t kReloadSpacingNs = 700'000'000;
// A file written this recently may still be in its writer's hands (between cutting it short
// and writing the rest): it is read at the next check instead.
constexpr std::int64_t kSettleNs = 100'000'000;
// How far apart two writes may lie and still get the same time stamp: a FAT volume keeps
// times in steps of two seconds, others in steps of a clock tick.
constexpr std::int64_t kStampTickNs = 2'000'000'000;

std::size_t hash_of(const std::string& bytes) { return std::hash<std::string>{}(bytes); }

// Within `span_ns` of now either way: file times and the wall clock may come from clocks of
// different grain, so a file written just now can seem written a moment from now. A file
// dated far ahead (a clock set wrong) counts as written long ago.
bool written_within(const platform::FileStamp& stamp, std::int64_t span_ns) {
  const std::int64_t age = platform::wall_clock_ns() - stamp.modified_ns;
  return age > -span_ns && age < span_ns;
}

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

}  // namespace

void Panel::Load() {
  lines.clear();
  seen.reset();
  seen_hash = 0;
  seen_racy = false;
  unreadable = false;
  if (path.empty()) return;
  std::string bytes;
  platform::FileStamp stamp;
  switch (platform::read_settings_file(path, bytes, &stamp)) {
    case platform::ReadResult::read: Adopt(bytes, stamp); break;
    case platform::ReadResult::missing: break;
    case platform::ReadResult::unreadable:
    case platform::ReadResult::changing: unreadable = true; break;
  }
}

void Panel::Save() {
  if (path.empty()) return;
  // A file that is there but could not be read may hold settings this store never saw.
  if (unreadable && platform::file_stamp(path)) return;
  // Written whole to a temporary file and renamed over the old one: a crash mid-save can
  // never leave the bindings half written.
  const std::string bytes = join_lines(lines);
  platform::FileStamp written;
  // Remember our own write, so the reload check does not take it for another program's.
  if (platform::replace_file(path, bytes, &written)) Adopt(bytes, written);
}

void Panel::Adopt(const std::string& bytes, const platform::FileStamp& stamp) {
  const std::size_t hash = hash_of(bytes);
  if (!seen || hash != seen_hash) lines = split_lines(bytes);
  seen = stamp;
  seen_hash = hash;
  seen_racy = written_within(stamp, kStampTickNs);
  unreadable = false;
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
  // A vanished file keeps what is in memory; the next save writes it back.
  const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
  if (!stamp || (stamp == seen && !seen_racy)) return;

  std::string bytes;
  platform::FileStamp read_stamp;
  switch (platform::read_settings_file(path, bytes, &read_stamp)) {
    case platform::ReadResult::read:
      if (!written_within(read_stamp, kSettleNs)) Adopt(bytes, read_stamp);
      break;
    case platform::ReadResult::unreadable: unreadable = true; break;
    // Gone or still changing: keep what is held and look again next time.
    case platform::ReadResult::missing:
    case platform::ReadResult::changing: break;
  }
}

}  // namespace KavriControls
