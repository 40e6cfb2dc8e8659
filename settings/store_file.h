// What the two settings stores (the settings file store Ini and the binding store of the
// controls editor) share about their files: how a line holds a setting, how a file's bytes
// become lines and back in the form they came in, and the disk side of a store: the changes
// not yet on disk, the version of the file they apply to, and the pace of its writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "settings/lines.h"

// How a store tells a setting line and its key.
enum class KeyRule {
  exact,  // the key is every byte before the first "=", the value every byte after it
  entry,  // the same, but a line that begins with "#" or ";" is no setting, and key and value
          // are trimmed of spaces, tabs, CRs and LFs
};

// `s` without the spaces, tabs, CRs and LFs at either end (what an entry's key and value lose).
std::string_view trim_blanks(std::string_view s);

// The key and value of `line` under `rule`; false when the line holds no setting.
bool parse_setting(std::string_view line, KeyRule rule, std::string_view& key, std::string_view& value);
// Whether `line` is a setting of `key` under `rule`: parse_setting's answer, found without
// taking the line apart where it can be (lookups run every frame, over every line).
bool is_setting_of(std::string_view line, KeyRule rule, std::string_view key);

// Where the last setting of a key stands in a store's lines. The tabs ask for the same few
// dozen keys every frame, and a file at the size cap has a million lines: each key is searched
// for once, and once the lines change, every key asked for before is found again in one pass.
class SettingLookup {
 public:
  explicit SettingLookup(KeyRule rule) : rule_(rule) {}
  // The last line of `lines` that holds a setting of `key` under the rule; none when no line does.
  std::optional<std::string_view> last_setting(const Lines& lines, std::string_view key);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  // Finds every key asked for before again, in `lines`.
  void refresh(const Lines& lines);

  KeyRule rule_;
  std::uint64_t generation_ = 0;  // of the lines the places below were found in
  std::unordered_map<std::string, std::optional<std::size_t>, KeyHash, std::equal_to<>> places_;
};

// The write rule: every line whose key is `key` becomes key=value where it stands; when none
// is, key=value is appended as the last line.
void apply_setting(Lines& lines, KeyRule rule, const std::string& key, const std::string& value);

// The form a settings file's text came in, so that a save gives it back in the same form.
struct TextForm {
  enum class Encoding { utf8, utf8_bom, utf16le, utf16be };
  Encoding encoding = Encoding::utf8;
  // UTF-16 files keep their own line end, and whether their last line has one. UTF-8 files
  // get the platform's text-mode line end after every line.
  std::string line_end;
  bool final_line_end = true;
  bool operator==(const TextForm&) const = default;
};

// The lines of a settings file's bytes and the form they came in. A UTF-8 byte-order mark is
// set aside, so the key after it is a key. UTF-16 with a byte-order mark (either order) is read
// as text; false when it would not come back byte for byte (odd length, unpaired surrogates,
// mixed line ends), or when the file is UTF-32: such a file cannot be written without harm.
bool decode_settings_text(std::string bytes, Lines& lines, TextForm& form);
// The bytes of `lines` in `form`; false when a line cannot be written in that form (text that
// is not UTF-8, for a UTF-16 file).
bool encode_settings_text(const Lines& lines, const TextForm& form, std::string& bytes);

// A change made by the user and not yet on disk.
struct Change {
  std::string key, value;
};

// The disk side of one settings store, for the store's file at `path` and its `lines`, which
// the store owns and passes in.
//
// Every change is kept, in order, until the file holds it. A save first looks whether the file
// moved since the store last read or wrote it (another launcher, the game, an editor); if so it
// reads the file again and applies the kept changes on top, so another program's lines survive
// byte for byte and only a change to the same key wins over theirs. A file that cannot be read
// (no access, too large, held by another program, text that could not be written back without
// harm, links that do not end) or not be written (no room, held) is never written over: the
// changes stay, the store is `held`, and it tries again at every change and a few times a
// second. Reloads re-apply the changes too.
//
// Writes keep the frame pace: a store writes at most once between two calls of `sync` (one
// frame), and after a write it lets a few times that write's own cost pass before the next,
// so quick changes (a slider dragged, many clicks) are coalesced. A change after a quiet while
// is written at once, within the frame that made it; a held-back one is written by `sync` as
// soon as its time comes, or by `flush` at once.
class StoreFile {
 public:
  explicit StoreFile(KeyRule rule) : rule_(rule) {}

  // Replaces `lines` with the file's, waiting a bounded while for a file that is being written,
  // and applies the kept changes on top (writing them, pace allowing). A missing file is an
  // empty one. A file that cannot be read leaves `lines` as they are and the store unreadable.
  void load(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns);
  // Applies key=value to `lines` by the write rule and keeps it until the file holds it.
  void change(Lines& lines, const std::string& key, const std::string& value);
  // Asks for the kept changes to be written: at once when the pace allows, else by `sync`.
  void save(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns);
  // Writes whatever is asked for now, whatever the pace. True when nothing waits afterwards.
  bool flush(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns);
  // Once per frame: a new frame begins; what waits for its time is written once that time has
  // come, and a held store, or one whose file could not be read, tries again at its pace.
  void sync(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns);
  // Reads the file again if another program changed it since the store last read or wrote it,
  // and applies the kept changes on top. A file in its writer's hands is left for next time.
  void reload_if_changed(const std::filesystem::path& path, Lines& lines);

  // Changes are kept because the file cannot be read or written: the user is told.
  bool held() const { return save_asked_ && trouble_ != Trouble::none; }
  // The file is there but could not be read (the last look at it).
  bool unreadable() const { return trouble_ == Trouble::unreadable; }
  // A save was asked for and has not reached the disk yet.
  bool waiting() const { return save_asked_; }

  std::vector<Change> changes;  // made since the file was last read or written, in order
  TextForm form;                // how the file's text was stored
  std::optional<platform::FileStamp> seen;  // the file as this store last read or wrote it
  std::size_t seen_hash = 0;                // hash of its bytes
  bool seen_racy = false;  // `seen` was taken so soon after the write that a later write could
                           // still carry the same stamp: only the bytes can tell

 private:
  enum class Trouble { none, unreadable, unwritable };
  // How bringing the lines up to the file went.
  enum class CatchUp { same, taken, missing, failed, busy };

  // Reads the file again (waiting as `patience` says) when it moved since this store last
  // read or wrote it, and takes it as the new base under the kept changes.
  CatchUp catch_up(const std::filesystem::path& path, Lines& lines, platform::ReadPatience patience);
  // Takes `bytes`, the file as of `stamp`, as the base of `lines`, with the kept changes on
  // top; only when the bytes differ from the version taken last, unless `always`. False (and
  // the store unreadable) when the text could not be written back without harm.
  bool rebase(std::string bytes, const platform::FileStamp& stamp, Lines& lines, bool always);
  // Brings the lines up to the file and writes them; false (and a try later) when it could not.
  bool write_now(const std::filesystem::path& path, Lines& lines, std::int64_t now_ns,
                 platform::ReadPatience patience);
  // Schedules the next try of a store in trouble; false.
  bool try_later(std::int64_t now_ns);

  KeyRule rule_;
  bool save_asked_ = false;
  Trouble trouble_ = Trouble::none;
  // A version found unreadable for what it holds (not for access): not read again until it moves.
  std::optional<platform::FileStamp> unusable_;
  std::int64_t busy_since_ns_ = -1;  // the file has been in its writer's hands since; -1: it is not
  bool touched_this_frame_ = false;  // wrote, or tried to, since the frame began
  std::int64_t next_write_ns_ = 0;   // the pace: no write before this
  std::int64_t next_retry_ns_ = 0;   // a held store's next try
  // The bytes of a save, and of the look at a file this store has just written: kept from one
  // save to the next, so that quick saves of a large file do not ask for fresh memory each time.
  std::string scratch_;
};

// The monotonic clock in nanoseconds, as the stores' `now_ns` takes it.
std::int64_t monotonic_ns();
