// The disk side both settings stores share, through both of them (the settings file store and
// the binding store): reads that never take a file half written, changes kept while the file
// cannot be read or written and put on top of it once it can, saves merged into another
// program's, a full disk that never cuts a file, text the way Windows writes it, links that do
// not end, files at the size cap, and writes at the frame's pace.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "models/bindings/panel.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/ini.h"
#include "settings/store_file.h"
#include "small_disk.h"
#include "temp_package.h"
#include "unprivileged.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFile = fs::path("out") / "QPRD40917" / "kavri.ini";
// Past a held store's next try and any write the pace holds back.
constexpr std::int64_t kLater = 2'000'000'000;

enum class Kind { settings, bindings };

// Either store through one face.
class AnyStore {
 public:
  AnyStore(Kind kind, const fs::path& file) : kind_(kind), ini_(file) { panel_.store.path = file; }

  void load() { kind_ == Kind::settings ? ini_.load() : panel_.Load(); }
  void set(const std::string& key, const std::string& value) {
    kind_ == Kind::settings ? ini_.set(key, value) : panel_.Set(key, value, true);
  }
  std::string get(const std::string& key) const {
    return kind_ == Kind::settings ? ini_.str(key, "<absent>") : panel_.Get(key, "<absent>");
  }
  bool flush() { return kind_ == Kind::settings ? ini_.flush() : panel_.Flush(); }
  // The sync of a frame well after the last one: whatever waits for its time or its next
  // try has had it.
  void sync() {
    clock_ns_ = std::max(clock_ns_, monotonic_ns()) + kLater;
    kind_ == Kind::settings ? ini_.sync(clock_ns_) : panel_.Sync(clock_ns_);
  }
  const Lines& lines() const { return kind_ == Kind::settings ? ini_.lines : panel_.store.lines; }
  const StoreFile& disk() const { return kind_ == Kind::settings ? ini_.disk : panel_.store.disk; }

 private:
  Kind kind_;
  std::int64_t clock_ns_ = 0;
  Ini ini_;
  KavriControls::Panel panel_;
};

// Writes as another program would; dated back, as a file its writer is long done with.
void write_old(const TempPackage& pkg, const fs::path& relative, const std::string& bytes) {
  pkg.write(relative, bytes);
  fs::last_write_time(pkg / relative, fs::file_time_type::clock::now() - std::chrono::seconds(10));
}

// `text` (ASCII or UTF-16 units) as UTF-16 bytes behind a byte-order mark.
std::string utf16(std::u16string_view text, bool big_endian = false) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// A file of exactly `size` bytes of settings lines, every line ending in LF.
std::string file_of_size(size_t size) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i) bytes += "k" + std::to_string(i) + "=" + std::string(20, 'v') + "\n";
  bytes.resize(size - 1);
  bytes.back() = 'v';
  return bytes + "\n";
}

// Every temporary file a save makes fails as on a full disk, while this lives.
struct DiskFull {
  DiskFull() { platform::fail_temporary_files_as_disk_full(true); }
  ~DiskFull() { platform::fail_temporary_files_as_disk_full(false); }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;
};

class StoreFileTest : public ::testing::TestWithParam<Kind> {
 protected:
  TempPackage pkg{false};
  fs::path file = pkg / kFile;
  AnyStore store() const { return AnyStore(GetParam(), file); }
  std::string on_disk() const { return pkg.read(kFile); }
};

INSTANTIATE_TEST_SUITE_P(BothStores, StoreFileTest, ::testing::Values(Kind::settings, Kind::bindings),
                         [](const auto& info) { return info.param == Kind::settings ? "Settings" : "Bindings"; });

// Another program rewrites the file in place (cut to nothing, then written again a moment
// later) while the store reads it: a read takes the whole file or none, never the empty or
// half-written one in between.
TEST_P(StoreFileTest, AFileRewrittenInPlaceWhileItIsReadIsNeverTakenEmptyOrCut) {
#ifdef _WIN32
  constexpr int kLoads = 10;  // each costs far more under Wine
#else
  constexpr int kLoads = 20;
#endif
  std::string first, second;
  for (int i = 0; i < 41; ++i) {
    first += "key_" + std::to_string(i) + "=first\n";
    second += "key_" + std::to_string(i) + "=second-version\n";
  }
  write_old(pkg, kFile, first);
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int round = 0; writing; ++round) {
      const std::string& bytes = round % 2 ? first : second;
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));  // cut to nothing meanwhile
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      std::this_thread::sleep_for(std::chrono::milliseconds(150 + round % 7));
    }
  });
  int whole = 0, unreadable = 0;
  for (int load = 0; load < kLoads; ++load) {
    std::this_thread::sleep_for(std::chrono::milliseconds(load * 37 % 50));  // all through the writer's round
    AnyStore s = store();
    s.load();
    if (s.disk().unreadable()) {
      ++unreadable;
      EXPECT_TRUE(s.lines().empty());
    } else {
      ++whole;
      EXPECT_EQ(s.lines().size(), 41u) << "a load took a file that was being written";
    }
  }
  // A store loaded meanwhile saves its change on top of what the other program left.
  AnyStore late = store();
  late.load();
  writing = false;
  writer.join();
  const std::string left = on_disk();
  write_old(pkg, kFile, left);
  late.set("added", "1");
  std::cout << "loads of a file rewritten in place: " << whole << " whole, " << unreadable << " given up\n";
  EXPECT_EQ(on_disk(), nl(left + "added=1\n"));
}

struct Spoiler {
  const char* what;
  std::function<void(const TempPackage& pkg, const fs::path& file)> spoil;  // the file cannot be read
  std::function<void(const TempPackage& pkg, const fs::path& file)> mend;   // as it was, readable
};

const std::string kGood = "a=1\nkey_l2=R\n";

std::vector<Spoiler> spoilers() {
  std::vector<Spoiler> rows = {
      {"larger than any settings file",
       [](const TempPackage&, const fs::path& file) { fs::resize_file(file, platform::kMaxSettingsFileBytes + 1); },
       [](const TempPackage& pkg, const fs::path&) { write_old(pkg, kFile, kGood); }},
      {"UTF-16 with an unpaired surrogate",
       [](const TempPackage& pkg, const fs::path&) { write_old(pkg, kFile, utf16(u"a=1\r\nk=\xD800\r\n")); },
       [](const TempPackage& pkg, const fs::path&) { write_old(pkg, kFile, kGood); }},
      {"UTF-32",
       [](const TempPackage& pkg, const fs::path&) { write_old(pkg, kFile, std::string("\xFF\xFE\0\0a\0\0\0", 8)); },
       [](const TempPackage& pkg, const fs::path&) { write_old(pkg, kFile, kGood); }},
  };
#ifndef _WIN32
  rows.push_back({"without read permission",
                  [](const TempPackage&, const fs::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0), 0); },
                  [](const TempPackage&, const fs::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0644), 0); }});
  rows.push_back({"a loop of links",
                  [](const TempPackage&, const fs::path& file) {
                    fs::remove(file);
                    fs::create_symlink("kavri.ini.other", file);
                    fs::create_symlink("kavri.ini", fs::path(file) += ".other");
                  },
                  [](const TempPackage& pkg, const fs::path& file) {
                    fs::remove(file);
                    fs::remove(fs::path(file) += ".other");
                    write_old(pkg, kFile, kGood);
                  }});
#endif
  return rows;
}

// A file that cannot be read may hold settings the store never saw: it is never written over.
// Every change made meanwhile is kept (a reload, as after a game run, keeps them too), the
// store says it holds them, and once the file reads they go on top of what it holds.
TEST_P(StoreFileTest, ChangesMadeWhileTheFileCannotBeReadGoOnTopOnceItCan) {
  const auto body = [&] {
    for (const Spoiler& row : spoilers()) {
      SCOPED_TRACE(row.what);
      write_old(pkg, kFile, kGood);
      row.spoil(pkg, file);
      const fs::file_status before = fs::symlink_status(file);
      const std::string spoiled = before.type() == fs::file_type::symlink ? "" : on_disk();
      AnyStore s = store();
      s.load();
      EXPECT_TRUE(s.disk().unreadable());
      EXPECT_TRUE(s.lines().empty());

      s.set("key_l2", "T");
      s.set("added", "1");
      EXPECT_TRUE(s.disk().held());
      EXPECT_EQ(s.get("key_l2"), "T");
      s.sync();
      s.load();  // a reload finds the file as unreadable as before
      EXPECT_TRUE(s.disk().held());
      EXPECT_EQ(s.get("key_l2"), "T") << "the reload dropped a change";
      EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "something else took the file's place";
      if (!spoiled.empty()) EXPECT_TRUE(on_disk() == spoiled) << "the file was written over";

      row.mend(pkg, file);
      s.sync();
      EXPECT_FALSE(s.disk().held());
      EXPECT_EQ(on_disk(), nl("a=1\nkey_l2=T\nadded=1\n"));
      fs::remove(file);
    }
  };
#ifdef _WIN32
  body();
#else
  run_unprivileged(pkg.root(), body);
#endif
}

// After a game run the game settings are read again: changes the file could not take before
// the run go on top of what the game left.
TEST_P(StoreFileTest, AReloadPutsKeptChangesOnTopOfWhatTheFileHoldsNow) {
  write_old(pkg, kFile, kGood);
  AnyStore s = store();
  s.load();
  {
    const DiskFull full;
    s.set("key_l2", "T");
    EXPECT_TRUE(s.disk().held());
  }
  write_old(pkg, kFile, "a=2\nkey_l2=R\nfrom_the_game=1\n");
  s.load();
  EXPECT_EQ(s.get("a"), "2");
  EXPECT_EQ(s.get("key_l2"), "T");
  s.sync();
  EXPECT_FALSE(s.disk().held());
  EXPECT_EQ(on_disk(), nl("a=2\nkey_l2=T\nfrom_the_game=1\n"));
}

// Out of room, no save may cut the file: it stays as it was, the change is kept and the store
// says so, and the change is written once there is room again.
TEST_P(StoreFileTest, AFullDiskNeverCutsTheFileAndTheChangeWaits) {
  const std::string old_bytes = file_of_size(4096);
  write_old(pkg, kFile, old_bytes);
  AnyStore s = store();
  s.load();
  {
    const DiskFull full;
    s.set("added", "1");
    s.sync();
    EXPECT_TRUE(s.disk().held());
    EXPECT_TRUE(on_disk() == old_bytes) << "the file was cut or written";
  }
  s.sync();
  EXPECT_FALSE(s.disk().held());
  EXPECT_EQ(on_disk(), nl(old_bytes + "added=1\n"));
}

#ifndef _WIN32
// The same on a real file system that is full to the last block and inode, where the only
// writes left are in place: a file with a second name is written in place, and must not be
// cut either.
TEST_P(StoreFileTest, AFullFileSystemNeverCutsTheFileAndTheChangeWaits) {
  const fs::path dir = pkg / "small";
  run_on_small_disk(dir, 256 * 1024, 64, [&] {
    for (const bool second_name : {false, true}) {
      SCOPED_TRACE(second_name ? "a file with a second name" : "a file with one name");
      const std::string old_bytes = file_of_size(4096);
      const fs::path settings = dir / "kavri.ini";
      write_old(pkg, settings.lexically_relative(pkg.root()), old_bytes);
      if (second_name) fs::create_hard_link(settings, dir / "second-name.ini");
      AnyStore s(GetParam(), settings);
      s.load();
      const std::vector<fs::path> filler = fill_disk(dir);
      s.set("added", std::string(100, 'x'));
      s.sync();
      EXPECT_TRUE(s.disk().held());
      EXPECT_TRUE(pkg.read(settings.lexically_relative(pkg.root())) == old_bytes) << "the file was cut";
      // Room again. (The failed write in place touched the file's time: the store waits for
      // the file to hold still, as for another program's write, so a flush rather than a sync.)
      for (const fs::path& f : filler) fs::remove(f);
      s.flush();
      EXPECT_FALSE(s.disk().held());
      const std::string expected = old_bytes + "added=" + std::string(100, 'x') + "\n";
      EXPECT_TRUE(pkg.read(settings.lexically_relative(pkg.root())) == expected);
      if (second_name) EXPECT_TRUE(pkg.read(fs::path("small") / "second-name.ini") == expected);
      for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    }
  });
}

// More links than the system follows, or a loop: no name on the way is the settings file, and
// none is ever replaced by one.
TEST_P(StoreFileTest, LinksThatDoNotEndAreNeverReplaced) {
  write_old(pkg, fs::path("real") / "kavri.ini", kGood);
  fs::create_directories(file.parent_path());
  // kavri.ini -> chain.1 -> ... -> chain.41 -> ../../real/kavri.ini: 42 links in all.
  constexpr int kChain = 41;
  fs::create_symlink("chain.1", file);
  for (int i = 1; i < kChain; ++i) {
    fs::create_symlink("chain." + std::to_string(i + 1), file.parent_path() / ("chain." + std::to_string(i)));
  }
  fs::create_symlink("../../real/kavri.ini", file.parent_path() / ("chain." + std::to_string(kChain)));
  AnyStore s = store();
  s.load();
  EXPECT_TRUE(s.disk().unreadable());
  s.set("key_l2", "T");
  s.sync();
  EXPECT_TRUE(s.disk().held());
  EXPECT_TRUE(fs::is_symlink(file));
  for (int i = 1; i <= kChain; ++i) {
    EXPECT_TRUE(fs::is_symlink(file.parent_path() / ("chain." + std::to_string(i)))) << i;
  }
  EXPECT_EQ(pkg.read(fs::path("real") / "kavri.ini"), kGood);
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".glimwick-"), std::string::npos) << "left behind";
  }
}
#endif

// Two launchers on one package: each save reads what the other wrote and puts its own change
// on top, so only a change to the same key can win over the other's.
TEST_P(StoreFileTest, TwoLaunchersOnOneFileKeepEachOthersChanges) {
  write_old(pkg, kFile, "shared=0\n");
  AnyStore first = store(), second = store();
  first.load();
  second.load();
  first.set("first_key", "1");
  first.flush();
  second.set("second_key", "2");
  second.flush();
  first.set("shared", "first");
  first.flush();
  second.set("shared", "second");
  second.flush();
  EXPECT_EQ(on_disk(), nl("shared=second\nfirst_key=1\nsecond_key=2\n"));
  EXPECT_EQ(first.get("second_key"), "2") << "the first launcher took the second's lines when it saved";
}

// The game reads a file that begins with a UTF-8 byte-order mark byte for byte: the mark is
// part of the first line's key, so that line is no setting of the plain key. A change of the
// key is appended as a line of its own, which the game and the launcher both read, the last
// line of a key winning; the first line stays as it was.
TEST_P(StoreFileTest, AByteOrderMarkBelongsToTheFirstKeyAndAChangeIsAppended) {
  const struct {
    const char* what;
    std::string before;
    std::string value;  // of key_l2 as loaded
    std::string after;  // once key_l2 is set to T
  } rows[] = {
      {"the key right behind the mark", "\xEF\xBB\xBFkey_l2=R\r\nx=1\r\n", "<absent>",
       "\xEF\xBB\xBFkey_l2=R\nx=1\nkey_l2=T\n"},
      {"the plain key further down", "\xEF\xBB\xBFkey_l2=R\nkey_l2=S\n", "S", "\xEF\xBB\xBFkey_l2=R\nkey_l2=T\n"},
      {"the mark on a line of its own", "\xEF\xBB\xBF\nkey_l2=R\n", "R", "\xEF\xBB\xBF\nkey_l2=T\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write_old(pkg, kFile, row.before);
    AnyStore s = store();
    s.load();
    EXPECT_EQ(s.get("key_l2"), row.value);
    s.set("key_l2", "T");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(on_disk(), nl(row.after));
    EXPECT_EQ(s.get("key_l2"), "T");
  }
}

// Notepad's "Unicode" is UTF-16 with a byte-order mark: read as text, and written back in the
// same encoding and with the same line ends.
TEST_P(StoreFileTest, Utf16FilesComeBackInTheirOwnEncodingAndLineEnds) {
  const struct {
    const char* what;
    std::u16string before;
    bool big_endian;
    std::u16string after;  // once key_l2 is set to T and added to 1
  } cases[] = {
      {"little-endian, CR LF", u"a=1\r\nkey_l2=R\r\n", false, u"a=1\r\nkey_l2=T\r\nadded=1\r\n"},
      {"big-endian, CR LF", u"a=1\r\nkey_l2=R\r\n", true, u"a=1\r\nkey_l2=T\r\nadded=1\r\n"},
      {"LF", u"a=1\nkey_l2=R\n", false, u"a=1\nkey_l2=T\nadded=1\n"},
      {"no line end after the last line", u"a=1\r\nkey_l2=R", false, u"a=1\r\nkey_l2=T\r\nadded=1"},
      {"letters beyond ASCII and the BMP", u"name=K\u00e4vri \U0001F3AE\r\nkey_l2=R\r\n", false,
       u"name=K\u00e4vri \U0001F3AE\r\nkey_l2=T\r\nadded=1\r\n"},
      {"nothing but the mark", u"", false, u"key_l2=T\r\nadded=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_old(pkg, kFile, utf16(c.before, c.big_endian));
    AnyStore s = store();
    s.load();
    EXPECT_FALSE(s.disk().unreadable());
    if (c.before.find(u"key_l2") != std::u16string::npos) EXPECT_EQ(s.get("key_l2"), "R");
    s.set("key_l2", "T");
    s.set("added", "1");
    s.flush();
    EXPECT_EQ(on_disk(), utf16(c.after, c.big_endian));
  }
}

// What would not come back byte for byte is left alone, and the change is kept.
TEST_P(StoreFileTest, Utf16ThatWouldNotComeBackWholeIsLeftAlone) {
  const struct {
    const char* what;
    std::string bytes;
    const char* value;
  } cases[] = {
      {"an odd number of bytes", utf16(u"a=1\r\n") + "x", "T"},
      {"a lone low surrogate", utf16(u"a=\xDC00\r\n"), "T"},
      {"mixed line ends", utf16(u"a=1\r\nb=2\nc=3\r\n"), "T"},
      {"a value that is not UTF-8", utf16(u"a=1\r\n"), "\xFF\xFE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_old(pkg, kFile, c.bytes);
    AnyStore s = store();
    s.load();
    s.set("key_l2", c.value);
    s.sync();
    EXPECT_TRUE(s.disk().held());
    EXPECT_EQ(s.get("key_l2"), c.value);
    EXPECT_TRUE(on_disk() == c.bytes) << "the file was written";
  }
}

// A file at the size cap, a million short lines, reads and saves whole. (Its speed is
// bench/store_bench.cpp's.)
TEST_P(StoreFileTest, AMillionLinesLoadAndSaveWhole) {
  // In the platform's own line ends, so that the saved file is no larger than the one read.
  const std::string line = nl("a=1\n");
  std::string bytes = nl("key_l2=R\n");
  std::size_t count = 1;
  for (; bytes.size() + line.size() <= platform::kMaxSettingsFileBytes; ++count) bytes += line;
  write_old(pkg, kFile, bytes);
  AnyStore s = store();
  s.load();
  EXPECT_EQ(s.lines().size(), count);
  s.set("key_l2", "T");
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(on_disk() == nl("key_l2=T\n") + bytes.substr(nl("key_l2=R\n").size())) << "the saved file differs";
}

// A store writes at most once a frame: the first change of a frame at once, a second one by
// the next frame's sync; a flush writes at once whatever waits.
// Lookups remember where each key's last line stands; whatever changes the lines, the next
// lookup answers from the lines as they are now.
TEST_P(StoreFileTest, LookupsFollowEveryChangeOfTheLines) {
  write_old(pkg, kFile, "a=1\nb=2\na=3\n");
  AnyStore s = store();
  s.load();
  ASSERT_EQ(s.get("a"), "3");
  ASSERT_EQ(s.get("c"), "<absent>");
  s.set("c", "4");  // a line appended
  EXPECT_EQ(s.get("c"), "4");
  s.set("a", "5");  // both lines of the key rewritten where they stand
  EXPECT_EQ(s.get("a"), "5");
  EXPECT_EQ(s.get("b"), "2");
  ASSERT_TRUE(s.flush());
  // Another program's file, read again: its lines, not the places remembered before.
  write_old(pkg, kFile, "b=6\nc=7\nnoise\na=8\nb=9\n");
  s.load();
  EXPECT_EQ(s.get("a"), "8");
  EXPECT_EQ(s.get("b"), "9");
  EXPECT_EQ(s.get("c"), "7");
  fs::remove(file);
  s.load();  // gone: an empty store
  EXPECT_EQ(s.get("a"), "<absent>");
}

TEST_P(StoreFileTest, QuickChangesAreWrittenOnceAFrameAndNoneIsLeftBehind) {
  AnyStore s = store();
  s.load();
  s.set("first", "1");
  EXPECT_EQ(on_disk(), nl("first=1\n")) << "a lone change is written at once";
  s.set("second", "2");
  s.set("third", "3");
  EXPECT_EQ(on_disk(), nl("first=1\n")) << "a second write in the same frame";
  EXPECT_TRUE(s.disk().waiting());
  EXPECT_FALSE(s.disk().held()) << "nothing is wrong with the file";
  s.sync();
  EXPECT_EQ(on_disk(), nl("first=1\nsecond=2\nthird=3\n"));
  EXPECT_FALSE(s.disk().waiting());

  s.sync();
  s.set("fourth", "4");
  s.set("fifth", "5");
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(on_disk(), nl("first=1\nsecond=2\nthird=3\nfourth=4\nfifth=5\n"));
}

// Another program's save in the moment between a save's merge and its replace: the save looks
// again just before the replace (and, where the system exchanges names in one step, checks what
// the exchange took out) and merges into the newer version; nothing of it is lost.
TEST_P(StoreFileTest, ASaveNeverReplacesAVersionWrittenAfterItsMerge) {
  const struct {
    const char* what;
    platform::ReplaceStep step;
    bool in_place;
  } rows[] = {
      {"before the look, by rename", platform::ReplaceStep::before_check, false},
      {"before the look, in place", platform::ReplaceStep::before_check, true},
      {"after the look, by rename", platform::ReplaceStep::before_exchange, false},
      {"after the look, in place", platform::ReplaceStep::before_exchange, true},
  };
  constexpr int kRaces = 3;  // the other program saves in the first three replaces
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write_old(pkg, kFile, "a=1\n");
    AnyStore s = store();
    s.load();
    int races = 0;
    platform::set_replace_seam([&](platform::ReplaceStep step) {
      if (step != row.step || races == kRaces) return;
      const std::string bytes = on_disk() + "other_" + std::to_string(races + 1) + "=1\n";
      // Windows refuses either save while the launcher holds the file between its look and its
      // rename: a refused save did not happen, and has nothing to lose.
      if (row.in_place) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        races += static_cast<bool>(out << bytes << std::flush);
      } else {
        const fs::path temp = pkg / kFile.parent_path() / "other.tmp";
        pkg.write(kFile.parent_path() / "other.tmp", bytes);
        std::error_code refused;
        fs::rename(temp, file, refused);
        races += !refused;
        if (refused) fs::remove(temp);
      }
    });
    s.set("mine", "1");
    const bool flushed = s.flush() || s.flush();
    platform::set_replace_seam({});
    EXPECT_TRUE(flushed);
    std::string expected = "a=1\n";
    for (int i = 1; i <= races; ++i) expected += "other_" + std::to_string(i) + "=1\n";
    std::string held = on_disk();
    EXPECT_EQ(held, nl(expected + "mine=1\n")) << races << " saves of the other program";
    if (row.step == platform::ReplaceStep::before_check) EXPECT_EQ(races, kRaces);
  }
}

// A writer that cuts the file to nothing (or writes part of it), pauses, and writes the rest:
// what the launcher reads in the pause is no base, and the launcher never writes over it. Its
// change is kept and lands on top of the writer's whole file.
TEST_P(StoreFileTest, AFileCutShortByAWriterThatPausesIsNeverABase) {
  std::string whole;
  for (int i = 0; i < 40; ++i) whole += "key_" + std::to_string(i) + "=" + std::string(30, 'v') + "\n";
  const struct {
    const char* what;
    std::string first;  // written at once; the rest after the pause
    int pause_ms;
    bool flush;  // saved by a flush (as before a run or at the end), else in frames
  } rows[] = {
      {"cut to nothing, 400 ms, frames", "", 400, false},
      {"cut to nothing, 200 ms, a flush", "", 200, true},
      {"cut mid-line, 400 ms, frames", whole.substr(0, 100), 400, false},
      {"half the lines, 400 ms, frames", whole.substr(0, whole.find("key_20")), 400, false},
      {"half the lines, 300 ms, a flush", whole.substr(0, whole.find("key_20")), 300, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write_old(pkg, kFile, whole);
    AnyStore s = store();
    s.load();
    std::atomic<bool> cut{false};
    std::thread writer([&] {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << row.first << std::flush;
      cut = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(row.pause_ms));
      out << whole.substr(row.first.size());
    });
    while (!cut) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(row.pause_ms / 2));
    s.set("mine", "1");
    if (row.flush) {
      EXPECT_TRUE(s.flush());
    } else {
      for (int frame = 0; frame < 40 && s.disk().waiting(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s.sync();
      }
    }
    writer.join();
    s.flush();
    EXPECT_EQ(on_disk(), nl(whole + "mine=1\n"));
  }
}

// The newer change wins: a change kept while the file could not be written gives way when the
// file has since changed the same key (the game's own menu, say), and the tab shows the file's
// value; a change of another key, or an older one of the same key, merges as before.
TEST_P(StoreFileTest, AKeptChangeGivesWayToANewerValueOfItsKey) {
  const struct {
    const char* what;
    std::string file_then;  // what the file holds when it can be written again
    bool written_after;     // by another program after the change was made
    std::string after;
    std::string value;
  } rows[] = {
      {"the same key, after the change", "a=1\nkey_l2=G\n", true, "a=1\nkey_l2=G\n", "G"},
      {"the same key, before the change", "a=1\nkey_l2=G\n", false, "a=1\nkey_l2=T\n", "T"},
      {"another key, after the change", "a=2\nkey_l2=R\n", true, "a=2\nkey_l2=T\n", "T"},
      {"the key gone, after the change", "a=1\n", true, "a=1\n", "<absent>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write_old(pkg, kFile, kGood);
    AnyStore s = store();
    s.load();
    {
      const DiskFull full;
      s.set("key_l2", "T");
      ASSERT_TRUE(s.disk().held());
    }
    if (row.written_after) {
      // File times may lag the clock by a tick: well after the change.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pkg.write(kFile, row.file_then);
    } else {
      write_old(pkg, kFile, row.file_then);
    }
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.disk().held());
    // Only what the launcher writes has the platform's line ends.
    EXPECT_EQ(on_disk(), row.after == row.file_then ? row.after : nl(row.after));
    EXPECT_EQ(s.get("key_l2"), row.value) << "the tab shows what the file holds";
  }
}

// A change that would take the file past what the launcher reads is not made: the file stays,
// the change is kept, and the store says why.
TEST_P(StoreFileTest, ASaveThatWouldPassTheReadCapIsNotMade) {
  const std::string old_bytes = file_of_size(platform::kMaxSettingsFileBytes - 64);
  write_old(pkg, kFile, old_bytes);
  AnyStore s = store();
  s.load();
  ASSERT_FALSE(s.disk().unreadable());
  s.set("added", std::string(100, 'x'));
  s.sync();
  EXPECT_TRUE(s.disk().held());
  EXPECT_EQ(s.disk().reason(), HeldReason::too_large);
  EXPECT_FALSE(retry_can_succeed(s.disk().reason()));
  EXPECT_TRUE(on_disk() == old_bytes) << "the file was written";
  s.set("added", "");  // small enough again (on LF systems)
  if (nl("\n") == "\n") {
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(on_disk() == old_bytes + "added=\n");
  }
}

// A key that stands on every one of 300,000 lines: one change rewrites them all, in one pass
// (its cost is bench/store_bench.cpp's), and the file comes back with only those lines changed.
TEST_P(StoreFileTest, AKeyOnThreeHundredThousandLinesIsRewrittenOnEveryLine) {
  std::string before, after;
  for (int i = 0; i < 300'000; ++i) {
    before += i % 3 == 1 ? "[s]\n" : "k=1\n";
    after += i % 3 == 1 ? "[s]\n" : "k=22\n";
  }
  write_old(pkg, kFile, before);
  AnyStore s = store();
  s.load();
  s.set("k", "22");
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(on_disk() == nl(after));
  EXPECT_EQ(s.get("k"), "22");
}

// Why changes are kept, as the tabs tell it.
TEST_P(StoreFileTest, AHeldStoreSaysWhy) {
  write_old(pkg, kFile, kGood);
  {
    AnyStore s = store();
    s.load();
    const DiskFull full;
    s.set("key_l2", "T");
    EXPECT_EQ(s.disk().reason(), HeldReason::disk_full);
    EXPECT_TRUE(retry_can_succeed(HeldReason::disk_full));
  }
  {
    write_old(pkg, kFile, utf16(u"a=\xDC00\r\n"));
    AnyStore s = store();
    s.load();
    s.set("key_l2", "T");
    EXPECT_EQ(s.disk().reason(), HeldReason::unread_at_start);
    write_old(pkg, kFile, kGood);
    s.sync();
    EXPECT_EQ(s.disk().reason(), HeldReason::none);
  }
#ifndef _WIN32
  run_unprivileged(pkg.root(), [&] {
    write_old(pkg, kFile, kGood);
    {
      AnyStore s = store();
      s.load();
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
      s.set("key_l2", "T");
      EXPECT_EQ(s.disk().reason(), HeldReason::no_permission);
      EXPECT_FALSE(retry_can_succeed(HeldReason::no_permission));
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    {
      ASSERT_EQ(::chmod(file.c_str(), 0), 0);
      AnyStore s = store();
      s.load();
      EXPECT_EQ(s.disk().reason(), HeldReason::unread_at_start) << "the values shown are defaults";
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
  });
#endif
}

}  // namespace
