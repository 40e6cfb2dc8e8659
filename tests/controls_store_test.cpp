// The binding store: the line rules of the mouse settings file, saving, and the reload check.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gui_harness.h"
#include "models/bindings/panel.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "save_kill.h"
#include "temp_package.h"
#include "unprivileged.h"

namespace fs = std::filesystem;
using KavriControls::Panel;

namespace {

const fs::path kMouseFile = fs::path("out") / "QPRD40917" / "kavri_mouse.ini";
constexpr std::int64_t kMs = 1'000'000;
// Longer than a writer may still be busy with a file it has just written, as a check within a
// frame judges it.
constexpr auto kPastSettling = std::chrono::milliseconds(350);

// Dates the file back, as if it had been written a while ago and left alone since.
void date_back(const fs::path& file) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(10));
}

// A file of `count` entries, each line holding `tag`.
std::string entries(int count, const std::string& tag) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "key_" + std::to_string(i) + "=" + tag + "\n";
  return bytes;
}

// A store on the package's mouse settings file, loaded from `bytes` (nothing written when null).
struct Store {
  TempPackage pkg;
  Panel panel;
  Store() : Store(static_cast<const std::string*>(nullptr)) {}
  explicit Store(const std::string& bytes) : Store(&bytes) {}
  explicit Store(const char* bytes) : Store(std::string(bytes)) {}
  explicit Store(const std::string* bytes) {
    if (bytes) pkg.write(kMouseFile, *bytes);
    panel.store.path = pkg / kMouseFile;
    panel.Load();
  }
  std::string file() const { return pkg.read(kMouseFile); }
  // Another program rewrites the file; its time stamp is moved so the change is seen even on
  // file systems with coarse time stamps.
  void edit_outside(const std::string& bytes) {
    const fs::file_time_type before = fs::last_write_time(pkg / kMouseFile);
    pkg.write(kMouseFile, bytes);
    fs::last_write_time(pkg / kMouseFile, before + std::chrono::seconds(5));
  }
};

struct FindCase {
  const char* what;
  std::string bytes;
  std::string key;
  bool found;
  std::string value;
};

TEST(ControlsStore, FindFollowsTheEntryLineRules) {
  const std::string nul_key("key\0x", 5);
  const FindCase cases[] = {
      {"plain entry", "key_cross=E\n", "key_cross", true, "E"},
      {"blanks around key and value", "key_cross = E \n", "key_cross", true, "E"},
      {"tabs around key and value", "\tkey_l2\t=\tT\t\n", "key_l2", true, "T"},
      {"only the first = splits", "a=b=c\n", "a", true, "b=c"},
      {"the last duplicate wins", "key_cross=E\nx=1\nkey_cross=Q\n", "key_cross", true, "Q"},
      {"an empty value is an entry", "key_l2=\n", "key_l2", true, ""},
      {"# comment", "#key_cross=E\n", "key_cross", false, ""},
      {"# comment is not a #key entry", "#key_cross=E\n", "#key_cross", false, ""},
      {"; comment", ";key_cross=E\n", "key_cross", false, ""},
      {"blank before # makes an entry", " #key_cross=E\n", "#key_cross", true, "E"},
      {"a line without =", "key_cross\n", "key_cross", false, ""},
      {"keys are case-sensitive", "KEY_CROSS=E\n", "key_cross", false, ""},
      {"vertical tab and form feed stay", "key_cross=\vE\f\n", "key_cross", true, "\vE\f"},
      {"CR LF line ends", "key_cross=E\r\nkey_l2=T\r\n", "key_cross", true, "E"},
      {"CR-only line ends", "key_cross=E\rkey_l2=T\rmouse_sens=2.50", "key_l2", true, "T"},
      {"no line end after the last line", "x=1\nkey_l2=T", "key_l2", true, "T"},
      {"NUL inside a key", std::string("key\0x=1\n", 8), "key", false, ""},
      {"NUL inside a key, whole key", std::string("key\0x=1\n", 8), nul_key, true, "1"},
      {"empty file", "", "key_cross", false, ""},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    Store store(c.bytes);
    std::string value = "unchanged";
    EXPECT_EQ(store.panel.Find(c.key, value), c.found);
    EXPECT_EQ(value, c.found ? c.value : "unchanged");
    EXPECT_EQ(store.panel.Get(c.key, "fallback"), c.found ? c.value : "fallback");
  }
}

TEST(ControlsStore, LoadDropsLineEndsButKeepsEveryLine) {
  Store store("# top\r\n\r\n; other\r\nno equals\r\n  key_cross = E \r\r\n");
  EXPECT_EQ(store.panel.store.lines,
            (std::vector<std::string>{"# top", "", "; other", "no equals", "  key_cross = E "}));
  Store with_end("a=1\nb=2\n"), without_end("a=1\nb=2");
  EXPECT_EQ(with_end.panel.store.lines, without_end.panel.store.lines);
}

struct SetCase {
  const char* what;
  std::string before;
  std::string key, value;
  std::string after;  // lines joined with "\n", which stands for the platform's line end
};

TEST(ControlsStore, SetRewritesEveryEntryOrAppendsAndSavesTheWholeList) {
  const SetCase cases[] = {
      {"duplicates are rewritten together", "key_cross=E\nx=1\nkey_cross=Q\n", "key_cross", "T",
       "key_cross=T\nx=1\nkey_cross=T\n"},
      {"rewritten lines lose their spacing", "  key_cross = E \n", "key_cross", "T", "key_cross=T\n"},
      {"a new key goes after the last line", "# head\nfoo\nx=1\n", "key_l2", "T", "# head\nfoo\nx=1\nkey_l2=T\n"},
      {"no line end after the last line", "x=1", "key_l2", "T", "x=1\nkey_l2=T\n"},
      {"comments are not entries", "#key_cross=E\n;key_cross=E\n", "key_cross", "T",
       "#key_cross=E\n;key_cross=E\nkey_cross=T\n"},
      {"value holding =", "a=b=c\n", "a", "x=y", "a=x=y\n"},
      {"empty value unbinds", "key_l2=R\n", "key_l2", "", "key_l2=\n"},
      {"CR LF file comes back in the platform's line ends", "x=1\r\nkey_l2=R\r\n", "key_l2", "T", "x=1\nkey_l2=T\n"},
      {"CR-only file keeps its other entries", "key_cross=E\rkey_l2=R\rmouse_sens=2.50", "key_cross", "T",
       "key_cross=T\nkey_l2=R\nmouse_sens=2.50\n"},
      {"empty file", "", "mouse_look", "0", "mouse_look=0\n"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Store store(c.before);
    store.panel.Set(c.key, c.value, true);
    EXPECT_EQ(store.file(), nl(c.after));
    EXPECT_EQ(store.panel.Get(c.key, "absent"), c.value);
  }
}

TEST(ControlsStore, SetWithoutSaveLeavesTheFileAndSaveWritesEverythingOnce) {
  Store store("x=1\n");
  store.panel.Set("key_cross", "", false);
  store.panel.Set("key_l2", "T", false);
  EXPECT_EQ(store.file(), "x=1\n");
  store.panel.Save();
  EXPECT_EQ(store.file(), nl("x=1\nkey_cross=\nkey_l2=T\n"));
}

TEST(ControlsStore, BadFileLoadsAndEveryUntouchedLineIsWrittenBack) {
  const std::string long_value(1 << 20, 'v');
  std::string bytes;
  bytes += "\x01\x02\xff junk without equals\n";
  bytes += std::string("nul\0inside=1\n", 13);
  bytes += "long=" + long_value + "\n";
  bytes += "key_cross=E\n";
  bytes += "  key_l2  =  Keypad 5  \n";
  bytes += "key_square=NoSuchKey\n";
  bytes += "key_cross=Q\n";
  bytes += "weird=a=b\n";
  bytes += "\n";
  bytes += "[section]\n";
  Store store(bytes);

  EXPECT_EQ(store.panel.Get("key_cross", ""), "Q");
  EXPECT_EQ(store.panel.Get("key_l2", ""), "Keypad 5");
  EXPECT_EQ(store.panel.KeyName(10), "NoSuchKey");  // Square shows what the file says
  EXPECT_EQ(store.panel.Get("weird", ""), "a=b");
  EXPECT_EQ(store.panel.Get("long", "").size(), long_value.size());

  store.panel.Set("mouse_look", "0", true);
  EXPECT_EQ(store.panel.store.lines.size(), 11u);
  std::string untouched = bytes + "mouse_look=0\n";
  EXPECT_EQ(store.file(), nl(untouched));
}

TEST(ControlsStore, SaveWithAnEmptyPathWritesNothing) {
  TempPackage pkg;
  const std::string before = pkg.listing();
  Panel panel;
  panel.Set("key_l2", "T", true);
  panel.Save();
  EXPECT_EQ(pkg.listing(), before);
  EXPECT_EQ(panel.store.lines, std::vector<std::string>{"key_l2=T"});
}

TEST(ControlsStore, SaveCreatesTheDirectoriesAndLeavesNoTemporaryFile) {
  Store store;
  EXPECT_FALSE(store.pkg.exists("out"));
  store.panel.Set("key_l2", "T", true);
  EXPECT_EQ(store.file(), nl("key_l2=T\n"));
  EXPECT_EQ(store.pkg.listing(),
            "launcher\nlauncher/DejaVuSans.ttf\nout\nout/QPRD40917\nout/QPRD40917/kavri_mouse.ini\n");
}

TEST(ControlsStore, SaveReplacesTheFileInsteadOfWritingIntoItUnlessItHasSeveralNames) {
  // A file with one name is replaced by a new file: a crash halfway through can never lose the
  // bindings. Replacing one name of several would leave the others with the old bindings, so
  // such a file is written where it is.
  for (const bool second_name : {false, true}) {
    SCOPED_TRACE(second_name ? "two names" : "one name");
    Store store("key_cross=E\n");
    const fs::path file = store.pkg / kMouseFile;
    if (second_name) fs::create_hard_link(file, store.pkg / "second-name.ini");
    const auto before = platform::file_stamp(file);
    store.panel.Set("key_cross", "T", true);
    EXPECT_EQ(store.file(), nl("key_cross=T\n"));
    ASSERT_TRUE(before && platform::file_stamp(file));
    EXPECT_EQ(platform::file_stamp(file)->index == before->index, second_name);
    if (second_name) EXPECT_EQ(store.pkg.read("second-name.ini"), nl("key_cross=T\n"));
  }
}

TEST(ControlsStore, FailedSaveKeepsTheChangeForTheNextSave) {
  Store store;
  // A regular file where the directory should be: nothing can be written below it.
  store.pkg.write("out", "not a directory");
  store.panel.Set("key_l2", "T", true);
  EXPECT_EQ(store.panel.Get("key_l2", ""), "T");
  EXPECT_TRUE(store.panel.Held());
  fs::remove(store.pkg / "out");
  store.panel.Sync(monotonic_ns());  // a later frame, whose change tries the file again
  store.panel.Set("key_cross", "E", true);
  EXPECT_EQ(store.file(), nl("key_l2=T\nkey_cross=E\n"));
  EXPECT_FALSE(store.panel.Held());
}

TEST(ControlsStore, LoadRecordsTheFilesStampOrNoneWhenMissing) {
  Store missing;
  EXPECT_FALSE(missing.panel.store.disk.seen);
  EXPECT_TRUE(missing.panel.store.lines.empty());
  Store present("x=1\n");
  EXPECT_EQ(present.panel.store.disk.seen, platform::file_stamp(present.pkg / kMouseFile));
}

TEST(ControlsStore, ReloadCheckSeesAnOutsideEditAfter700Ms) {
  Store store("key_l2=R\n");
  Panel& p = store.panel;
  const std::int64_t t0 = 10'000 * kMs;
  p.ReloadCheck(t0);  // nothing changed yet
  EXPECT_EQ(p.last_check_ns, t0);
  store.edit_outside("key_l2=T\n");

  p.ReloadCheck(t0 + 699 * kMs);
  EXPECT_EQ(p.Get("key_l2", ""), "R") << "the disk is asked at most every 700 ms";
  EXPECT_EQ(p.last_check_ns, t0);

  p.ReloadCheck(t0 + 700 * kMs);
  EXPECT_EQ(p.Get("key_l2", ""), "T");
  EXPECT_EQ(p.store.disk.seen, platform::file_stamp(store.pkg / kMouseFile));
}

TEST(ControlsStore, ReloadCheckDoesNotReadBackOurOwnSave) {
  Store store("key_l2=R\n");
  Panel& p = store.panel;
  p.Set("key_l2", "T", true);
  p.Set("pending", "1", false);  // in memory only: a reload would drop it
  p.ReloadCheck(50'000 * kMs);
  EXPECT_EQ(p.Get("pending", ""), "1");
  EXPECT_EQ(p.Get("key_l2", ""), "T");
}

TEST(ControlsStore, ReloadCheckKeepsTheValuesWhenTheFileVanishes) {
  Store store("key_l2=T\n");
  Panel& p = store.panel;
  fs::remove(store.pkg / kMouseFile);
  p.ReloadCheck(20'000 * kMs);
  EXPECT_EQ(p.Get("key_l2", ""), "T");
  EXPECT_EQ(p.last_check_ns, 20'000 * kMs);

  store.pkg.write(kMouseFile, "key_l2=Z\n");
  fs::last_write_time(store.pkg / kMouseFile, fs::file_time_type::clock::now() + std::chrono::seconds(5));
  p.ReloadCheck(21'000 * kMs);
  EXPECT_EQ(p.Get("key_l2", ""), "Z");
}

TEST(ControlsStore, ReloadCheckOnTheRealClockRunsOnTheFirstCall) {
  Store store("key_l2=R\n");
  store.edit_outside("key_l2=T\n");
  store.panel.ReloadCheck();
  EXPECT_EQ(store.panel.Get("key_l2", ""), "T");
  EXPECT_GT(store.panel.last_check_ns, 0);
}

TEST(ControlsStore, TrimAndNum) {
  const struct {
    std::string in, out;
  } trims[] = {
      {" \t\r\nx y\n\r\t ", "x y"}, {"\vx\f", "\vx\f"}, {"", ""}, {" \t ", ""}, {"a", "a"},
  };
  for (const auto& t : trims) EXPECT_EQ(Panel::Trim(t.in), t.out) << t.in;

  const struct {
    float in;
    const char* out;
  } nums[] = {
      {1.0f, "1.00"},   {0.2f, "0.20"},   {3.0f, "3.00"},
      {-3.0f, "-3.00"}, {1.005f, "1.00"}, {1e30f, "1000000015047466219876688855040.00"},
  };
  for (const auto& n : nums) EXPECT_EQ(Panel::Num(n.in), n.out) << n.out;
}

TEST(ControlsStore, StartUpLoadsTheMouseSettingsFile) {
  TempPackage pkg;
  pkg.write(kMouseFile, "key_l2=T\n# note\n");
  GuiHarness gui(pkg);
  const Panel& p = gui.state().stores.controls;
  EXPECT_EQ(p.store.path, pkg / kMouseFile);
  EXPECT_EQ(p.store.lines, (std::vector<std::string>{"key_l2=T", "# note"}));
  EXPECT_EQ(p.capture, -1);
  EXPECT_TRUE(p.status.empty());
}

TEST(ControlsStore, ReloadCheckSeesAnEditThatKeepsTheSizeAndTheTimeOfOurOwnSave) {
  Store store("key_l2=R\n");
  Panel& p = store.panel;
  p.Set("key_l2", "T", true);
  const fs::path file = store.pkg / kMouseFile;
  const fs::file_time_type saved_at = fs::last_write_time(file);
  // Another program rewrites it in place within the same time-stamp tick: the same file, the
  // same size, the same time.
  {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out << "key_l2=Z";
  }
  fs::last_write_time(file, saved_at);
#ifndef _WIN32
  ASSERT_EQ(platform::file_stamp(file), p.store.disk.seen) << "the stamp alone cannot tell";
#endif
  std::this_thread::sleep_for(kPastSettling);
  p.ReloadCheck(50'000 * kMs);
  EXPECT_EQ(p.Get("key_l2", ""), "Z");
}

TEST(ControlsStore, ReloadCheckWaitsForAWriterToFinishTheFile) {
  const std::string whole = entries(41, "old");
  Store store(whole);
  Panel& p = store.panel;
  // Another program has cut the file short and written part of it this very moment.
  store.pkg.write(kMouseFile, entries(1, "new"));
  p.ReloadCheck(10'000 * kMs);
  EXPECT_EQ(p.store.lines.size(), 41u) << "a file written this instant may be half done";
  EXPECT_FALSE(p.store.disk.unreadable()) << "saves go on meanwhile";

  store.pkg.write(kMouseFile, entries(41, "new"));
  std::this_thread::sleep_for(kPastSettling);
  p.ReloadCheck(10'700 * kMs);
  EXPECT_EQ(p.Get("key_40", ""), "new");
  EXPECT_EQ(p.store.lines.size(), 41u);
}

TEST(ControlsStore, AFileRewrittenOverAndOverIsNeverTakenHalfWritten) {
  // Each check under Wine costs far more than here, and its writes crowd the wine server.
#ifdef _WIN32
  constexpr int kChecksWhileWriting = 60;
#else
  constexpr int kChecksWhileWriting = 400;
#endif
  const std::string first = entries(41, "first"), second = entries(41, "second-version");
  Store store(first);
  Panel& p = store.panel;
  const fs::path file = store.pkg / kMouseFile;
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    // Rewrites in place in two steps, as a careless editor does.
    for (int round = 0; writing; ++round) {
      const std::string& bytes = round % 2 ? first : second;
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
      out.flush();
      out.write(bytes.data() + bytes.size() / 2, static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
    }
  });
  int partial = 0;
  std::int64_t now = 10'000 * kMs;
  for (int check = 0; check < kChecksWhileWriting; ++check) {
    p.ReloadCheck(now += 700 * kMs);
    partial += p.store.lines.size() != 41u;
  }
  writing = false;
  writer.join();
  EXPECT_EQ(partial, 0) << "checks that took a half-written file";

  const std::string last = store.pkg.read(kMouseFile);
  std::this_thread::sleep_for(kPastSettling);
  p.ReloadCheck(now += 700 * kMs);
  EXPECT_EQ(p.store.lines.size(), 41u);
  EXPECT_EQ(p.Get("key_0", ""), last == first ? "first" : "second-version") << "read again once it settled";
}

// A file that cannot be read may hold bindings the store never saw: changes stay in memory,
// the file stays as it is, and every check tries again.
TEST(ControlsStore, AFileThatCannotBeReadIsNeverWrittenOverAndIsReadOnceItCanBe) {
  Store store("key_l2=T\n");
  Panel& p = store.panel;
  const fs::path file = store.pkg / kMouseFile;
  store.pkg.write(kMouseFile, "key_l2=from the other program\n");
  fs::resize_file(file, platform::kMaxSettingsFileBytes + 1);
  const std::string huge = store.file();

  p.ReloadCheck(10'000 * kMs);
  EXPECT_TRUE(p.store.disk.unreadable());
  EXPECT_EQ(p.Get("key_l2", ""), "T") << "the lines held stay";
  p.Set("key_cross", "E", true);
  EXPECT_EQ(p.Get("key_cross", ""), "E");
  EXPECT_TRUE(store.file() == huge) << "the file was written over";

  store.pkg.write(kMouseFile, "key_l2=Z\n");
  date_back(file);
  p.ReloadCheck(10'700 * kMs);
  EXPECT_FALSE(p.store.disk.unreadable());
  EXPECT_EQ(p.Get("key_l2", ""), "Z");
  EXPECT_EQ(p.Get("key_cross", ""), "E") << "the change kept meanwhile goes on top";
  p.Sync(monotonic_ns());
  EXPECT_EQ(store.file(), nl("key_l2=Z\nkey_cross=E\n"));
}

#ifndef _WIN32
// Permissions change no stamp: an unreadable file is tried again at every check all the same.
TEST(ControlsStore, AFileWithoutReadPermissionIsLeftAloneUntilItCanBeRead) {
  TempPackage pkg;
  pkg.write(kMouseFile, "key_l2=T\nkey_cross=Q\n");
  const fs::path file = pkg / kMouseFile;
  date_back(file);
  run_unprivileged(pkg.root(), [&] {
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    Panel p;
    p.store.path = file;
    p.Load();
    EXPECT_TRUE(p.store.disk.unreadable());
    EXPECT_TRUE(p.store.lines.empty());
    p.Set("key_cross", "E", true);
    p.ReloadCheck(10'000 * kMs);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(pkg.read(kMouseFile), "key_l2=T\nkey_cross=Q\n");

    // Read at last: the change made meanwhile goes on top of what the file holds, and is saved.
    p.ReloadCheck(10'700 * kMs);
    EXPECT_FALSE(p.store.disk.unreadable());
    EXPECT_EQ(p.Get("key_l2", ""), "T");
    EXPECT_EQ(p.Get("key_cross", ""), "E");
    p.Sync(monotonic_ns());
    EXPECT_EQ(pkg.read(kMouseFile), "key_l2=T\nkey_cross=E\n");
    EXPECT_FALSE(p.Held());
  });
}

TEST(ControlsStore, AKilledSaveNeverLeavesAPartialFileNorATemporaryOneForLong) {
  TempPackage pkg;
  const fs::path file = pkg / kMouseFile;
  const std::string big_value(256 * 1024, 'v');
  Panel panel;
  panel.store.path = file;
  const SaveKillTally tally = kill_saves(
      file, "key_l2=old\n", "key_l2=" + big_value + "\n",
      [&] {
        panel.Set("key_l2", "old", true);
        panel.Flush();
      },
      [&] {
        Panel writer;
        writer.store.path = file;
        writer.Load();
        for (;;) {
          writer.Set("key_l2", big_value, true);
          writer.Flush();
        }
      },
      40);
  expect_killed_saves_harmless("Binding store", tally);
}
#endif

// Typing into the slider (Ctrl+click) is not held to its range by the GUI; the game must only
// ever get a number it can use.
TEST(ControlsStore, TheSensitivitySliderStoresOnlyNumbersInItsRange) {
  struct Case {
    const char* typed;
    std::string file;  // afterwards
  } cases[] = {
      {"2.5", nl("mouse_sens=2.50\n")},  {"nan", "mouse_sens=1.50\n"},      {"-nan", "mouse_sens=1.50\n"},
      {"inf", nl("mouse_sens=3.00\n")},  {"-inf", nl("mouse_sens=0.20\n")}, {"-5", nl("mouse_sens=0.20\n")},
      {"1e30", nl("mouse_sens=3.00\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempPackage pkg;
    pkg.write(kMouseFile, "mouse_sens=1.50\n");
    GuiHarness gui(pkg);
    gui.frame();
    gui.click("CONTROLS");
    gui.frame();
    ASSERT_NE(gui.item("Sensitivity"), nullptr) << gui.texts();
    gui.type_into_slider("Sensitivity", c.typed);
    EXPECT_EQ(pkg.read(kMouseFile), c.file);
  }
}

}  // namespace
