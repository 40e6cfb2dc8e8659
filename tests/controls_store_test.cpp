// The binding store: the line rules of the mouse settings file, saving, and the reload check.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "controls/panel.h"
#include "gui_harness.h"
#include "platform/platform.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using KavriControls::Panel;

namespace {

const fs::path kMouseFile = fs::path("out") / "QPRD40917" / "kavri_mouse.ini";
constexpr std::int64_t kMs = 1'000'000;

// A store on the package's mouse settings file, loaded from `bytes` (nothing written when null).
struct Store {
  TempPackage pkg;
  Panel panel;
  Store() : Store(static_cast<const std::string*>(nullptr)) {}
  explicit Store(const std::string& bytes) : Store(&bytes) {}
  explicit Store(const char* bytes) : Store(std::string(bytes)) {}
  explicit Store(const std::string* bytes) {
    if (bytes) pkg.write(kMouseFile, *bytes);
    panel.path = pkg / kMouseFile;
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
  EXPECT_EQ(store.panel.lines, (std::vector<std::string>{"# top", "", "; other", "no equals", "  key_cross = E "}));
  Store with_end("a=1\nb=2\n"), without_end("a=1\nb=2");
  EXPECT_EQ(with_end.panel.lines, without_end.panel.lines);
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
  EXPECT_EQ(store.panel.lines.size(), 11u);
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
  EXPECT_EQ(panel.lines, std::vector<std::string>{"key_l2=T"});
}

TEST(ControlsStore, SaveCreatesTheDirectoriesAndLeavesNoTemporaryFile) {
  Store store;
  EXPECT_FALSE(store.pkg.exists("out"));
  store.panel.Set("key_l2", "T", true);
  EXPECT_EQ(store.file(), nl("key_l2=T\n"));
  EXPECT_EQ(store.pkg.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/QPRD40917\nout/QPRD40917/kavri_mouse.ini\n");
}

TEST(ControlsStore, SaveReplacesTheFileInsteadOfWritingIntoIt) {
  // A hard link to the old file sees the old bytes only if the save never truncated the file
  // it was reading from: a crash halfway through could then never lose the bindings.
  Store store("key_cross=E\n");
  const fs::path link = store.pkg / "old-file-link";
  fs::create_hard_link(store.pkg / kMouseFile, link);
  store.panel.Set("key_cross", "T", true);
  EXPECT_EQ(store.file(), nl("key_cross=T\n"));
  EXPECT_EQ(store.pkg.read("old-file-link"), "key_cross=E\n");
}

TEST(ControlsStore, FailedSaveKeepsTheChangeForTheNextSave) {
  Store store;
  // A regular file where the directory should be: nothing can be written below it.
  store.pkg.write("out", "not a directory");
  store.panel.Set("key_l2", "T", true);
  EXPECT_EQ(store.panel.Get("key_l2", ""), "T");
  fs::remove(store.pkg / "out");
  store.panel.Set("key_cross", "E", true);
  EXPECT_EQ(store.file(), nl("key_l2=T\nkey_cross=E\n"));
}

TEST(ControlsStore, LoadRecordsTheFileTimeOrTheSmallestTimeWhenMissing) {
  Store missing;
  EXPECT_EQ(missing.panel.seen_mtime, fs::file_time_type::min());
  EXPECT_TRUE(missing.panel.lines.empty());
  Store present("x=1\n");
  EXPECT_EQ(present.panel.seen_mtime, fs::last_write_time(present.pkg / kMouseFile));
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
  EXPECT_EQ(p.seen_mtime, fs::last_write_time(store.pkg / kMouseFile));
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
  fs::last_write_time(store.pkg / kMouseFile, p.seen_mtime + std::chrono::seconds(5));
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
      {1.0f, "1.00"}, {0.2f, "0.20"}, {3.0f, "3.00"}, {-3.0f, "-3.00"}, {1.005f, "1.00"},
      {1e30f, "1000000015047466219876688855040.00"},
  };
  for (const auto& n : nums) EXPECT_EQ(Panel::Num(n.in), n.out) << n.out;
}

TEST(ControlsStore, StartUpLoadsTheMouseSettingsFile) {
  TempPackage pkg;
  pkg.write(kMouseFile, "key_l2=T\n# note\n");
  GuiHarness gui(pkg);
  const Panel& p = gui.state().controls;
  EXPECT_EQ(p.path, pkg / kMouseFile);
  EXPECT_EQ(p.lines, (std::vector<std::string>{"key_l2=T", "# note"}));
  EXPECT_EQ(p.capture, -1);
  EXPECT_TRUE(p.status.empty());
}

}  // namespace
