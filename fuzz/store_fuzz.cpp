// Feeds arbitrary settings files and arbitrary sequences of changes, loads and saves to the
// settings store, with another program saving the file between them (and in the moment before
// a replace). Besides the sanitizers' own findings, any broken promise of the store traps:
// after a save that reports every change written, a fresh read gives every value as it was set,
// every line the launcher did not change is there as it was, and every line the other program
// added survives; a file the store could not read is never written by it.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "settings/ini.h"
#include "settings/text_form.h"

namespace fs = std::filesystem;

namespace {

// The launcher's keys, among them a key behind a byte-order mark and one with blanks.
const char* const kKeys[] = {"a",
                             "key_l2",
                             "\xEF\xBB\xBF"
                             "a",
                             " b ",
                             "#c",
                             "fps_limit"};
const char* const kValues[] = {"1", "", "x=y", " 2 ", "\xC3\xA4", "long value with spaces"};

const fs::path& dir() {
  static const fs::path d = fs::temp_directory_path() / ("glimwick-store-fuzz-" + std::to_string(::getpid()));
  return d;
}

std::string read_file(const fs::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

// Dates the file back, as a program long done with it would leave it, so that no read waits for
// it to settle; each time a second on, so that every stamp differs.
void age(const fs::path& file) {
  static int version = 0;
  std::error_code ec;
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1) + std::chrono::seconds(++version),
                      ec);
}

void write_file(const fs::path& file, const std::string& bytes) {
  const fs::path temp = fs::path(file) += ".w";
  std::ofstream(temp, std::ios::binary) << bytes;
  age(temp);
  fs::rename(temp, file);
}

bool utf16(const std::string& bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

// The other program adds a line of its own, as text, unless the file is UTF-16.
struct Writer {
  fs::path file;
  std::vector<std::string> lines;
  void save() {
    std::string bytes = read_file(file);
    if (utf16(bytes)) return;
    // Its line after a line end of its own: CRs at the file's end count as one line end, as
    // "\r\r\n" does, where CRs with a line after them would each end a line.
    if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    lines.push_back("zz_writer_" + std::to_string(lines.size()) + "=1");
    write_file(file, bytes + lines.back() + "\n");
  }
};

// A line the launcher may have written: a setting of one of its keys, or one it appended for a
// key the bindings' rule takes for no key (a comment, blanks around it), which no lookup finds.
bool is_launcher_line(std::string_view line, KeyRule rule) {
  for (const char* key : kKeys) {
    if (is_setting_of(line, rule, key) || line.starts_with(std::string(key) + "=")) return true;
  }
  return false;
}

// The lines of `bytes` the launcher does not set, and those of the other program.
std::vector<std::string> untouched(const std::string& bytes, KeyRule rule, const std::set<std::string>& writer) {
  Lines lines;
  TextForm form;
  std::vector<std::string> kept;
  if (!decode_settings_text(bytes, lines, form)) __builtin_trap();
  for (const std::string_view line : lines) {
    if (!is_launcher_line(line, rule) && !writer.contains(std::string(line))) kept.emplace_back(line);
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const KeyRule rule = data[0] & 1 ? KeyRule::entry : KeyRule::exact;
  const std::size_t file_size = std::min<std::size_t>(data[1] * 4, size - 2);
  const std::string initial(reinterpret_cast<const char*>(data + 2), file_size);
  const std::uint8_t* ops = data + 2 + file_size;
  const std::size_t op_count = size - 2 - file_size;

  fs::create_directories(dir());
  const fs::path file = dir() / "kavri.ini";
  std::error_code ec;
  fs::remove(file, ec);
  if (!initial.empty() || (data[0] & 2)) write_file(file, initial);

  Ini ini(file, rule);
  ini.load();
  const bool readable = !ini.unreadable();
  Writer writer{file, {}};
  std::map<std::string, std::string> set;
  bool race_armed = false;
  for (std::size_t i = 0; i < op_count; ++i) {
    const std::uint8_t op = ops[i];
    switch (op % 6) {
      case 0:
      case 1: {
        const std::string key = kKeys[(op / 6) % std::size(kKeys)];
        const std::string value = kValues[(op / 36) % std::size(kValues)];
        ini.change(key, value);
        set[key] = value;
        break;
      }
      case 2: ini.save(); break;
      case 3:
        age(file);  // the launcher's own write of a moment ago would be waited for
        ini.load();
        break;
      case 4: writer.save(); break;
      case 5: race_armed = true; break;
    }
    if (race_armed) {
      platform::set_replace_seam([&](platform::ReplaceStep step) {
        if (step != platform::ReplaceStep::before_exchange || !race_armed) return;
        race_armed = false;
        writer.save();
      });
    }
    ini.sync(ini.now_ns() + (std::int64_t{1} << 40));
  }
  ini.save();  // a change alone is not saved (the tabs save it): the last one here is
  const bool flushed = ini.flush();
  platform::set_replace_seam({});
  const std::string final_bytes = fs::exists(file) ? read_file(file) : std::string();

  if (!readable && !flushed) {
    // Never written over: what is there is the first file with the other program's lines.
    std::string expected = initial;
    if (final_bytes.size() < expected.size() || final_bytes.compare(0, expected.size(), expected) != 0) {
      if (!utf16(initial) || final_bytes != initial) __builtin_trap();
    }
  }
  if (flushed) {
    const std::set<std::string> writer_lines(writer.lines.begin(), writer.lines.end());
    // The other program's lines all survive.
    Lines lines;
    TextForm form;
    if (!decode_settings_text(final_bytes, lines, form)) __builtin_trap();
    std::set<std::string> seen;
    for (const std::string_view line : lines) seen.emplace(line);
    for (const std::string& line : writer.lines) {
      if (!seen.contains(line)) __builtin_trap();
    }
    // Every value reads back as set, through a fresh store.
    Ini fresh({}, rule);
    fresh.lines = lines;
    for (const auto& [key, value] : set) {
      std::string got;
      const std::string_view trimmed = rule == KeyRule::entry ? trim_blanks(value) : std::string_view(value);
      const bool keyless = rule == KeyRule::entry && (key.empty() || key[0] == '#' || trim_blanks(key) != key);
      if (keyless) continue;  // such a key names no entry under the bindings' rule
      if (!fresh.find(key, got) || got != trimmed) __builtin_trap();
    }
    // The launcher's changes touched its own lines only.
    if (readable && untouched(initial, rule, writer_lines) != untouched(final_bytes, rule, writer_lines)) {
      __builtin_trap();
    }
  }
  return 0;
}
