#include "settings/store_file.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/platform.h"
#include "platform/text.h"

namespace {

// After a write that took t, the next one waits another kSpacingPerCost times t: while changes
// come quickly, writing takes at most a quarter of the time. A save here costs a few
// milliseconds, nearly all of it the flush to the disk (bench/store_bench.cpp).
constexpr std::int64_t kSpacingPerCost = 3;
// A held store tries again this often besides at every change, as does a store whose file
// could not be read: a failed try costs little, and a few a second find the file soon enough.
constexpr std::int64_t kRetrySpacingNs = 250'000'000;
// A file that is still in its writer's hands after this long counts as unreadable.
constexpr std::int64_t kBusyAtMostNs = 1'000'000'000;
// How far apart two writes may lie and still get the same time stamp: a FAT volume keeps
// times in steps of two seconds, others in steps of a clock tick.
constexpr std::int64_t kStampTickNs = 2'000'000'000;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kUtf32LeBom{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BeBom{"\0\0\xFE\xFF", 4};
constexpr std::string_view kUtf16LineEnd = "\r\n";  // Notepad's, for a file that has none yet

std::size_t hash_of(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void append_utf16(std::string& out, char32_t unit, bool big_endian) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

// UTF-16 bytes (after the byte-order mark) as UTF-8; false on an odd length or an unpaired
// surrogate, which no UTF-8 could give back.
bool utf8_from_utf16_bytes(std::string_view body, bool big_endian, std::string& out) {
  if (body.size() % 2 != 0) return false;
  const auto unit = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(body[at]), second = static_cast<unsigned char>(body[at + 1]);
    return big_endian ? (first << 8) | second : (second << 8) | first;
  };
  out.clear();
  out.reserve(body.size() / 2 * 3);
  for (size_t at = 0; at < body.size(); at += 2) {
    char32_t c = unit(at);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (at + 2 >= body.size()) return false;
      const char32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    platform::append_utf8(out, c);
  }
  return true;
}

// UTF-8 text as UTF-16 bytes appended to `out`; false for anything that is not UTF-8 (bytes
// that start no character, cut or overlong sequences, surrogates, beyond U+10FFFF).
bool append_utf16_from_utf8(std::string& out, std::string_view text, bool big_endian) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    if (!platform::next_code_point(text, at, c)) return false;
    if (c >= 0x10000) {
      append_utf16(out, 0xD800 + ((c - 0x10000) >> 10), big_endian);
      append_utf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big_endian);
    } else {
      append_utf16(out, c, big_endian);
    }
  }
  return true;
}

bool is_utf16(TextForm::Encoding encoding) {
  return encoding == TextForm::Encoding::utf16le || encoding == TextForm::Encoding::utf16be;
}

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
  if (rule == KeyRule::exact) return line.size() > key.size() && line[key.size()] == '=' && line.starts_with(key);
  if (key.empty() || is_blank(key.front()) || is_blank(key.back())) {
    std::string_view k, v;
    return parse_setting(line, rule, k, v) && k == key;
  }
  if (line.empty() || line.front() == '#' || line.front() == ';') return false;
  size_t at = 0;
  while (at < line.size() && is_blank(line[at])) ++at;
  if (line.compare(at, key.size(), key) != 0) return false;
  at += key.size();
  while (at < line.size() && is_blank(line[at])) ++at;
  return at < line.size() && line[at] == '=';
}

std::optional<std::string_view> SettingLookup::last_setting(const Lines& lines, std::string_view key) {
  if (lines.generation() != generation_) refresh(lines);
  auto place = places_.find(key);
  if (place == places_.end()) {
    std::optional<std::size_t> last;
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (is_setting_of(lines[i], rule_, key)) {
        last = i;
        break;
      }
    }
    place = places_.emplace(std::string(key), last).first;
  }
  if (!place->second) return std::nullopt;
  return lines[*place->second];
}

void SettingLookup::refresh(const Lines& lines) {
  generation_ = lines.generation();
  if (places_.empty()) return;
  for (auto& [key, place] : places_) place.reset();
  std::string_view key, value;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!parse_setting(lines[i], rule_, key, value)) continue;
    const auto place = places_.find(key);
    if (place != places_.end()) place->second = i;  // a later line of the key wins
  }
}

void apply_setting(Lines& lines, KeyRule rule, const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value;
  bool matched = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_setting_of(lines[i], rule, key)) {
      lines.replace(i, line);
      matched = true;
    }
  }
  if (!matched) lines.push_back(line);
}

namespace {

// `lines`, each followed by the platform's text-mode line end, after what `bytes` holds.
void append_joined(const Lines& lines, std::string& bytes) {
  bytes.reserve(bytes.size() + lines.text_size() + lines.size() * platform::kLineEnd.size());
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += platform::kLineEnd;
  }
}

}  // namespace

bool decode_settings_text(std::string bytes, Lines& lines, TextForm& form) {
  form = TextForm{};
  if (bytes.starts_with(kUtf32LeBom) || bytes.starts_with(kUtf32BeBom)) return false;
  if (bytes.starts_with(kUtf8Bom)) {
    form.encoding = TextForm::Encoding::utf8_bom;
    bytes.erase(0, kUtf8Bom.size());
    lines.assign_split(std::move(bytes));
    return true;
  }
  const bool big_endian = bytes.starts_with(kUtf16BeBom);
  if (!big_endian && !bytes.starts_with(kUtf16LeBom)) {
    lines.assign_split(std::move(bytes));
    return true;
  }
  form.encoding = big_endian ? TextForm::Encoding::utf16be : TextForm::Encoding::utf16le;
  std::string text;
  if (!utf8_from_utf16_bytes(std::string_view(bytes).substr(kUtf16LeBom.size()), big_endian, text)) return false;
  const size_t first_end = text.find_first_of("\r\n");
  if (first_end == std::string::npos) {
    form.line_end = kUtf16LineEnd;
  } else {
    form.line_end = text.compare(first_end, 2, "\r\n") == 0 ? "\r\n" : std::string(1, text[first_end]);
  }
  form.final_line_end = text.empty() || text.back() == '\n' || text.back() == '\r';
  lines.assign_split(std::move(text));
  // Written back with one line end throughout: only a file that comes back byte for byte is
  // one a save cannot harm.
  std::string again;
  return encode_settings_text(lines, form, again) && again == bytes;
}

bool encode_settings_text(const Lines& lines, const TextForm& form, std::string& bytes) {
  bytes.clear();  // the buffer is kept: a store saves into the same one every time
  if (!is_utf16(form.encoding)) {
    if (form.encoding == TextForm::Encoding::utf8_bom) bytes += kUtf8Bom;
    append_joined(lines, bytes);
    return true;
  }
  const bool big_endian = form.encoding == TextForm::Encoding::utf16be;
  const std::string_view mark = big_endian ? kUtf16BeBom : kUtf16LeBom;
  bytes.reserve(mark.size() + 2 * (lines.text_size() + lines.size() * form.line_end.size()));
  bytes.append(mark.data(), mark.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && !append_utf16_from_utf8(bytes, form.line_end, big_endian)) return false;
    if (!append_utf16_from_utf8(bytes, lines[i], big_endian)) return false;
  }
  return !(form.final_line_end && !lines.empty()) || append_utf16_from_utf8(bytes, form.line_end, big_endian);
}

std::int64_t monotonic_ns() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

void StoreFile::load(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns) {
  if (path.empty()) return;
  std::string bytes;
  platform::FileStamp stamp;
  switch (platform::read_settings_file(path, bytes, &stamp, platform::ReadPatience::wait)) {
    case platform::ReadResult::read:
      if (!rebase(std::move(bytes), stamp, lines, true)) return;
      break;
    case platform::ReadResult::missing:
      lines.clear();
      for (const Change& c : changes) apply_setting(lines, rule_, c.key, c.value);
      seen.reset();
      form = TextForm{};
      unusable_.reset();
      busy_since_ns_ = -1;
      if (trouble_ == Trouble::unreadable) trouble_ = Trouble::none;
      break;
    // What is held stays: for the first load that is nothing, for a reload the lines read last.
    case platform::ReadResult::unreadable:
    case platform::ReadResult::changing: trouble_ = Trouble::unreadable; return;
  }
  if (save_asked_) save(path, lines, now_ns);
}

void StoreFile::change(Lines& lines, const std::string& key, const std::string& value) {
  apply_setting(lines, rule_, key, value);
  // A later change of a key takes the earlier one's place: applied in order the two give the
  // same lines, and the list stays as short as the number of keys changed.
  for (Change& c : changes) {
    if (c.key == key) {
      c.value = value;
      return;
    }
  }
  changes.push_back({key, value});
}

void StoreFile::save(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns) {
  save_asked_ = true;
  if (touched_this_frame_) return;  // one write a frame; the next frame's sync takes it
  const bool in_trouble = trouble_ != Trouble::none || busy_since_ns_ >= 0;
  // A held store tries at every change; a well one keeps the pace.
  if (!in_trouble && now_ns < next_write_ns_) return;
  write_now(path, lines, now_ns, platform::ReadPatience::now);
}

bool StoreFile::flush(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns) {
  // Nothing comes after a flush to try again (a run starts, the launcher ends): a file in its
  // writer's hands is waited for, a bounded while.
  return !save_asked_ || write_now(path, lines, now_ns, platform::ReadPatience::wait);
}

void StoreFile::sync(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns) {
  touched_this_frame_ = false;
  const bool in_trouble = trouble_ != Trouble::none || busy_since_ns_ >= 0;
  if (!in_trouble) {
    if (save_asked_ && now_ns >= next_write_ns_) write_now(path, lines, now_ns, platform::ReadPatience::now);
    return;
  }
  if (now_ns < next_retry_ns_) return;
  if (save_asked_) {
    write_now(path, lines, now_ns, platform::ReadPatience::now);
    return;
  }
  // Nothing to write, but the tab should show what the file holds once it can be read.
  const CatchUp caught = catch_up(path, lines, platform::ReadPatience::now);
  if (caught == CatchUp::failed || caught == CatchUp::busy) try_later(now_ns);
}

void StoreFile::reload_if_changed(const std::filesystem::path& path, Lines& lines) {
  if (!path.empty()) catch_up(path, lines, platform::ReadPatience::now);
}

StoreFile::CatchUp StoreFile::catch_up(const std::filesystem::path& path, Lines& lines,
                                       platform::ReadPatience patience) {
  const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
  // The version that could not be used is still there: reading it again would tell nothing.
  if (stamp && unusable_ && *stamp == *unusable_) {
    trouble_ = Trouble::unreadable;
    return CatchUp::failed;
  }
  const bool known = stamp && seen && *stamp == *seen && trouble_ != Trouble::unreadable;
  // A file this store made larger than any it reads (a save that grew it past the cap) cannot
  // be compared; its stamp has to do.
  if (known && (!seen_racy || seen->size > platform::kMaxSettingsFileBytes)) return CatchUp::same;
  platform::FileStamp read_stamp;
  if (known) {
    // Written so soon after the version at hand that only the bytes tell whether it is still
    // that one; this store's own write of moments ago may be read as it stands.
    if (platform::read_settings_file(path, scratch_, &read_stamp, platform::ReadPatience::as_is) ==
            platform::ReadResult::read &&
        read_stamp == *seen && hash_of(scratch_) == seen_hash) {
      seen_racy = platform::written_within(read_stamp, kStampTickNs);
      return CatchUp::same;
    }
  }
  std::string bytes;
  switch (platform::read_settings_file(path, bytes, &read_stamp, patience)) {
    case platform::ReadResult::read:
      return rebase(std::move(bytes), read_stamp, lines, false) ? CatchUp::taken : CatchUp::failed;
    // Gone: the lines held are all there is, and a save writes them back.
    case platform::ReadResult::missing:
      busy_since_ns_ = -1;
      seen.reset();
      if (trouble_ == Trouble::unreadable) trouble_ = Trouble::none;
      return CatchUp::missing;
    case platform::ReadResult::unreadable:
      busy_since_ns_ = -1;
      trouble_ = Trouble::unreadable;
      return CatchUp::failed;
    case platform::ReadResult::changing: break;
  }
  // In its writer's hands: looked at again soon; a file that never holds still is unreadable.
  const std::int64_t now_ns = monotonic_ns();
  if (busy_since_ns_ < 0) busy_since_ns_ = now_ns;
  if (now_ns - busy_since_ns_ < kBusyAtMostNs) return CatchUp::busy;
  trouble_ = Trouble::unreadable;
  return CatchUp::failed;
}

bool StoreFile::rebase(std::string bytes, const platform::FileStamp& stamp, Lines& lines, bool always) {
  const std::size_t hash = hash_of(bytes);
  if (always || !seen || hash != seen_hash) {
    Lines base;
    TextForm base_form;
    if (!decode_settings_text(std::move(bytes), base, base_form)) {
      unusable_ = stamp;
      trouble_ = Trouble::unreadable;
      return false;
    }
    for (const Change& c : changes) apply_setting(base, rule_, c.key, c.value);
    lines = std::move(base);
    form = std::move(base_form);
  }
  seen = stamp;
  seen_hash = hash;
  seen_racy = platform::written_within(stamp, kStampTickNs);
  unusable_.reset();
  busy_since_ns_ = -1;
  if (trouble_ == Trouble::unreadable) trouble_ = Trouble::none;
  return true;
}

bool StoreFile::write_now(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns,
                          platform::ReadPatience patience) {
  touched_this_frame_ = true;
  if (path.empty()) {  // a store on no file keeps its changes in memory only
    changes.clear();
    save_asked_ = false;
    return true;
  }
  const std::int64_t started_ns = monotonic_ns();
  switch (catch_up(path, lines, patience)) {
    case CatchUp::same:
    case CatchUp::taken:
    case CatchUp::missing: break;
    case CatchUp::failed:
    case CatchUp::busy: return try_later(now_ns);
  }
  platform::FileStamp written;
  if (!encode_settings_text(lines, form, scratch_) || !platform::replace_file(path, scratch_, &written)) {
    trouble_ = Trouble::unwritable;
    return try_later(now_ns);
  }
  // Remember our own write, so that it is not taken for another program's.
  seen = written;
  seen_hash = hash_of(scratch_);
  seen_racy = true;
  changes.clear();
  save_asked_ = false;
  trouble_ = Trouble::none;
  next_write_ns_ = now_ns + (1 + kSpacingPerCost) * (monotonic_ns() - started_ns);
  return true;
}

bool StoreFile::try_later(std::int64_t now_ns) {
  next_retry_ns_ = now_ns + kRetrySpacingNs;
  return false;
}
