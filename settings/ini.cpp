#include "settings/ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool Ini::find(const std::string& key, std::string& value) const {
  const std::optional<std::string_view> line = lookup_.last_setting(lines, key);
  std::string_view k, v;
  if (!line || !parse_setting(*line, rule_, k, v)) return false;
  value.assign(v);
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
  change(key, value);
  save();
}
