#include "settings/ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/platform.h"

namespace {

bool key_matches(const std::string& line, const std::string& key) {
  const size_t eq = line.find('=');
  return eq != std::string::npos && line.compare(0, eq, key) == 0 && eq == key.size();
}

}  // namespace

std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool read_file(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += platform::kLineEnd;
  }
  return bytes;
}

void Ini::load() {
  lines.clear();
  std::string bytes;
  if (read_file(path, bytes)) lines = split_lines(bytes);
}

bool Ini::find(const std::string& key, std::string& value) const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (key_matches(*it, key)) {
      value = it->substr(key.size() + 1);
      return true;
    }
  }
  return false;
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
  bool replaced = false;
  for (std::string& line : lines) {
    if (key_matches(line, key)) {
      line = key + "=" + value;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(key + "=" + value);
  save();
}

void Ini::save() const { platform::replace_file(path, join_lines(lines)); }
