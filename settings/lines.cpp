#include "settings/lines.h"

#include <algorithm>
#include <cstring>

void Lines::changed() {
  static std::uint64_t last_generation = 0;  // the launcher's one thread changes lines
  generation_ = ++last_generation;
}

Lines::Lines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) push_back(line);
}

void Lines::assign_split(std::string bytes) {
  ends_.clear();
  ends_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  // The lines move down over the line ends they drop: `kept` bytes of text so far, never past
  // the line being looked at.
  char* const data = bytes.data();
  std::size_t kept = 0, start = 0;
  const auto keep = [&](std::size_t from, std::size_t length) {
    if (kept != from) std::memmove(data + kept, data + from, length);
    kept += length;
    ends_.push_back(static_cast<std::uint32_t>(kept));
  };
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::size_t last = end;  // the CRs right before the LF belong to the line end
    while (last > start && data[last - 1] == '\r') --last;
    // Any CR left inside ends a line of its own: a file with CR-only line ends would otherwise
    // read as one line, and rewriting its first setting would drop every other one. The search
    // stays inside this line, so splitting takes time in proportion to the file.
    for (const char* cr; (cr = static_cast<const char*>(std::memchr(data + start, '\r', last - start)));) {
      const auto at = static_cast<std::size_t>(cr - data);
      keep(start, at - start);
      start = at + 1;
    }
    keep(start, last - start);
    start = end + 1;
  }
  bytes.resize(kept);
  text_ = std::move(bytes);
  changed();
}

void Lines::push_back(std::string_view line) {
  text_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  changed();
}

void Lines::replace(std::size_t i, std::string_view line) {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  const std::size_t old_length = ends_[i] - begin;
  text_.replace(begin, old_length, line);
  changed();
  if (line.size() == old_length) return;
  // Unsigned arithmetic wraps, so one addition moves the ends either way.
  const auto moved = static_cast<std::uint32_t>(line.size()) - static_cast<std::uint32_t>(old_length);
  for (std::size_t j = i; j < ends_.size(); ++j) ends_[j] += moved;
}

void Lines::replace_all(const std::vector<std::size_t>& at, std::string_view line) {
  if (at.empty()) return;
  if (at.size() == 1) return replace(at.front(), line);
  std::string text;
  std::size_t old_bytes = 0;
  for (const std::size_t i : at) old_bytes += (*this)[i].size();
  text.reserve(text_.size() - old_bytes + at.size() * line.size());
  std::size_t next = 0;   // the next of `at`
  std::size_t begin = 0;  // where line i begins in the old text
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const std::size_t end = ends_[i];
    if (next < at.size() && at[next] == i) {
      text += line;
      ++next;
    } else {
      text.append(text_, begin, end - begin);
    }
    ends_[i] = static_cast<std::uint32_t>(text.size());
    begin = end;
  }
  text_ = std::move(text);
  changed();
}

void Lines::clear() {
  text_.clear();
  ends_.clear();
  changed();
}

void Lines::reserve(std::size_t lines, std::size_t bytes) {
  ends_.reserve(lines);
  text_.reserve(bytes);
}

bool operator==(const Lines& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
