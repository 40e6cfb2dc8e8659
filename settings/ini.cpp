#include "settings/ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

void Ini::load() { disk.load(path, lines, monotonic_ns()); }

bool Ini::find(const std::string& key, std::string& value) const {
  const std::optional<std::string_view> line = lookup_.last_setting(lines, key);
  if (!line) return false;
  value.assign(line->substr(key.size() + 1));
  return true;
}

std::string Ini::str(const std::string& key, const std::string& fallback) const {
  std::string value;
  return find(key, value) ? value : fallback;
}

int Ini::num(const std::string& key, int fallback) const {
  std::string value;
  if (!find(key, value)) return fallback;
  const char* begin = value.c_str();
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return fallback;
  return static_cast<int>(n);
}

void Ini::set(const std::string& key, const std::string& value) {
  disk.change(lines, key, value);
  save();
}

void Ini::save() { disk.save(path, lines, monotonic_ns()); }

bool Ini::flush() { return disk.flush(path, lines, monotonic_ns()); }

void Ini::sync(std::int64_t now_ns) { disk.sync(path, lines, now_ns); }
