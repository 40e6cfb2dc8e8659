#include "settings/ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files.h"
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
    size_t last = end;  // the CRs right before the LF belong to the line end
    while (last > start && bytes[last - 1] == '\r') --last;
    // Any CR left inside ends a line of its own: a file with CR-only line ends would otherwise
    // read as one line, and rewriting its first setting would drop every other one.
    for (size_t cr = bytes.find('\r', start); cr < last; cr = bytes.find('\r', start)) {
      lines.push_back(bytes.substr(start, cr - start));
      start = cr + 1;
    }
    lines.push_back(bytes.substr(start, last - start));
    start = end + 1;
  }
  return lines;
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
  std::string bytes;
  switch (platform::read_settings_file(path, bytes)) {
    case platform::ReadResult::read:
      lines = split_lines(bytes);
      unreadable = false;
      break;
    case platform::ReadResult::missing:
      lines.clear();
      unreadable = false;
      break;
    // What is held stays: for the first load that is nothing, for a reload the lines read last.
    case platform::ReadResult::unreadable:
    case platform::ReadResult::changing: unreadable = true; break;
  }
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

void Ini::save() {
  if (unreadable && platform::file_stamp(path)) return;
  if (platform::replace_file(path, join_lines(lines))) unreadable = false;
}
