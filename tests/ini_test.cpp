#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "save_kill.h"
#include "settings/ini.h"
#include "temp_package.h"
#include "unprivileged.h"

namespace fs = std::filesystem;

namespace {

struct IniFixture : ::testing::Test {
  TempPackage pkg{false};
  std::filesystem::path file = pkg / "out" / "kavri.ini";

  Ini loaded(const std::string& bytes) {
    pkg.write("out/kavri.ini", bytes);
    Ini ini(file);
    ini.load();
    return ini;
  }
  std::string on_disk() const { return pkg.read("out/kavri.ini"); }
};

TEST_F(IniFixture, MissingFileGivesDefaultsAndFirstSetCreatesFileAndDirectories) {
  Ini ini(file);
  ini.load();
  EXPECT_TRUE(ini.lines.empty());
  EXPECT_EQ(ini.str("fps_limit", "0"), "0");
  EXPECT_EQ(ini.num("show_fps", 7), 7);
  EXPECT_FALSE(pkg.exists("out"));

  ini.set("fps_limit", "30");
  EXPECT_EQ(on_disk(), lines_of({"fps_limit=30"}));
}

TEST_F(IniFixture, LineEndsAreDroppedAndWrittenBackAsThePlatformsOwn) {
  Ini ini = loaded("a=1\r\nb=2");
  EXPECT_EQ(ini.lines, (std::vector<std::string>{"a=1", "b=2"}));
  ini.set("a", "3");
  EXPECT_EQ(on_disk(), lines_of({"a=3", "b=2"}));

  EXPECT_EQ(loaded("x=1\r\r\ny=2\n").lines, (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_EQ(loaded("a=1\n\n").lines, (std::vector<std::string>{"a=1", ""}));
  // A lone CR ends a line, as old Mac files end them.
  EXPECT_EQ(loaded("a=1\rb=2\r\rc=3\r").lines, (std::vector<std::string>{"a=1", "b=2", "", "c=3"}));
  EXPECT_EQ(loaded("a=1\r\nb=2\rc=3\n").lines, (std::vector<std::string>{"a=1", "b=2", "c=3"}));
}

TEST_F(IniFixture, AFileWithCrOnlyLineEndsKeepsEverySettingWhenOneChanges) {
  Ini ini = loaded("display_mode=fullscreen\rfps_limit=30\rshow_fps=1\rupscaler=fsr1");
  EXPECT_EQ(ini.str("show_fps", ""), "1");
  ini.set("fps_limit", "0");
  EXPECT_EQ(on_disk(), lines_of({"display_mode=fullscreen", "fps_limit=0", "show_fps=1", "upscaler=fsr1"}));
}

// A file far larger than any settings file is not read; after a good load, the lines read then
// stay, and the file is never written over while it is there.
TEST_F(IniFixture, AReloadThatCannotReadKeepsTheLinesAndNeverWritesOverTheFile) {
  Ini ini = loaded("a=1\nb=2\n");
  const std::string head = "a=from the other program\n";
  pkg.write("out/kavri.ini", head);
  fs::resize_file(file, platform::kMaxSettingsFileBytes + 1);
  const std::string huge = on_disk();

  ini.load();
  EXPECT_TRUE(ini.unreadable());
  EXPECT_EQ(ini.lines, (std::vector<std::string>{"a=1", "b=2"}));
  ini.set("a", "3");
  EXPECT_EQ(ini.str("a", ""), "3") << "the change stays in memory";
  EXPECT_TRUE(on_disk() == huge) << "the file was written over";

  // Gone: the next change (in a later frame) writes everything held.
  fs::remove(file);
  ini.sync(monotonic_ns());  // on a slow machine the retry may come due here already
  ini.set("b", "4");
  ini.flush();
  EXPECT_EQ(on_disk(), lines_of({"a=3", "b=4"}));
  EXPECT_FALSE(ini.unreadable());
}

TEST_F(IniFixture, LookupRules) {
  struct Case {
    const char* file;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"show_fps = 1\n", "show_fps", false, ""},  // the key part ends in a blank
      {"show_fps= 1\n", "show_fps", true, " 1"},
      {"#fps_limit=30\n;fps_limit=30\n", "fps_limit", false, ""},
      {"k=1\nk=2\n", "k", true, "2"},            // the last line wins
      {"[A]\nk=1\n[B]\nk=2\n", "k", true, "2"},  // no sections
      {"k=\n", "k", true, ""},
      {"k=a=b\n", "k", true, "a=b"},
      {"=v\n", "", true, "v"},
      {"\xEF\xBB\xBFk=1\nj=2\n", "k", false, ""},              // a byte-order mark is part of the first key,
      {"\xEF\xBB\xBFk=1\nj=2\n", "\xEF\xBB\xBFk", true, "1"},  // as the game reads it
      {"K=1\n", "k", false, ""},
  };
  for (const Case& c : cases) {
    Ini ini = loaded(c.file);
    std::string value = "untouched";
    EXPECT_EQ(ini.find(c.key, value), c.found) << c.file;
    EXPECT_EQ(value, c.found ? c.value : "untouched") << c.file;
  }
  EXPECT_EQ(loaded("k=\n").str("k", "default"), "");
}

TEST_F(IniFixture, NumbersParseLikeTheCLibraryWithDefaults) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {
      {" 42", 42},        {"42abc", 42},       {"-7", -7},
      {"+5", 5},          {"abc", -1},         {"", -1},
      {"2147483648", -1}, {"-2147483649", -1}, {"2147483647", 2147483647},
      {"0x10", 0},        {"60fps", 60},       {"99999999999999999999999", -1},
  };
  for (const Case& c : cases) {
    Ini ini = loaded(std::string("n=") + c.value + "\n");
    EXPECT_EQ(ini.num("n", -1), c.expected) << '"' << c.value << '"';
  }
}

TEST_F(IniFixture, SetRewritesEveryMatchingLineInPlaceAndKeepsTheRest) {
  Ini ini = loaded("[Display]\nk=1\n# note\n\nother = x\nk=2 trailing\n");
  ini.set("k", "3");
  EXPECT_EQ(on_disk(), lines_of({"[Display]", "k=3", "# note", "", "other = x", "k=3"}));

  ini.set("new", "v");
  EXPECT_EQ(ini.lines.back(), "new=v");
}

TEST_F(IniFixture, SettingTheSameValueStillRewritesTheFile) {
  Ini ini = loaded("k=1\n");
  pkg.write("out/kavri.ini", "changed by the game\n");
  ini.set("k", "1");
  // Written a moment ago, the file may still be in its writer's hands: the store waits for it
  // to hold still (a flush waits at once, where a frame would look again a little later).
  ini.flush();
  // The other program's edit stays; the change goes on top of it.
  EXPECT_EQ(on_disk(), lines_of({"changed by the game", "k=1"}));
}

TEST_F(IniFixture, JunkSurvivesARoundTrip) {
  std::string junk = "\xEF\xBB\xBF[x]\n";
  junk += std::string("nul\0byte=1", 10) + "\n";
  junk += std::string(100 * 1024, 'z') + "\n";
  junk += "bin\x01\x02\xff=\x80\n";
  junk += "tail without end";
  Ini ini = loaded(junk);
  ini.set("added", "1");
  std::string expected;
  Lines junk_lines;
  junk_lines.assign_split(junk);
  for (const std::string_view line : junk_lines) expected += std::string(line) + std::string(platform::kLineEnd);
  expected += "added=1" + std::string(platform::kLineEnd);
  EXPECT_EQ(on_disk(), expected);
}

TEST_F(IniFixture, SavingLeavesNoTemporaryFileBehind) {
  Ini ini(file);
  for (int i = 0; i < 3; ++i) ini.set("k", std::to_string(i));
  EXPECT_EQ(pkg.listing(), "launcher\nout\nout/kavri.ini\n");
}

TEST_F(IniFixture, AnEmptyStoreSavesAnEmptyFile) {
  Ini ini(file);
  ini.save();
  EXPECT_EQ(on_disk(), "");
}

#ifndef _WIN32
TEST_F(IniFixture, ASettingsFileThatIsALinkIsReplacedAtItsTarget) {
  pkg.write("real/kavri.ini", "k=1\n");
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_symlink("../real/kavri.ini", file);
  Ini ini(file);
  ini.load();
  ini.set("k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(pkg.read("real/kavri.ini"), "k=2\n");
}

// A writer killed at any moment leaves either the old file or the new one, never a part; the
// temporary file of a killed save goes with the next start.
TEST_F(IniFixture, AKilledWriteNeverLeavesAPartialFileNorATemporaryOneForLong) {
  const std::string big_value(256 * 1024, 'v');
  Ini ini(file);
  const SaveKillTally tally = kill_saves(
      file, "k=old\n", "k=" + big_value + "\n",
      [&] {
        ini.set("k", "old");
        ini.flush();
      },
      [&] {
        Ini writer(file);
        writer.load();
        for (;;) {
          writer.set("k", big_value);
          writer.flush();
        }
      },
      40);
  expect_killed_saves_harmless("Ini", tally);
}

// What a plain in-place write could not do, the save does not do either; what it could do, the
// save gets done, and several names of one file stay one file.
TEST_F(IniFixture, SavingRespectsTheFileAsAnInPlaceWriteWould) {
  run_unprivileged(pkg.root(), [&] {
    struct Case {
      const char* what;
      mode_t file_mode;
      mode_t folder_mode;
      bool second_name;
      bool written;
    } cases[] = {
        {"a read-only file", 0444, 0755, false, false},
        {"a writable file in a folder where no new file can be made", 0644, 0555, false, true},
        {"a file with a second (hard) name", 0644, 0755, true, true},
        {"a plain file", 0644, 0755, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const fs::path dir = pkg / ("case" + std::to_string(n++));
      const fs::path settings = dir / "kavri.ini";
      pkg.write(settings.lexically_relative(pkg.root()), "k=1\nkeep=1\n");
      if (c.second_name) fs::create_hard_link(settings, pkg / "second-name.ini");
      ASSERT_EQ(::chmod(settings.c_str(), c.file_mode), 0);
      ASSERT_EQ(::chmod(dir.c_str(), c.folder_mode), 0);

      Ini ini(settings);
      ini.load();
      ini.set("k", "2");
      EXPECT_EQ(ini.str("k", ""), "2");
      const std::string expected = c.written ? "k=2\nkeep=1\n" : "k=1\nkeep=1\n";
      EXPECT_EQ(pkg.read(settings.lexically_relative(pkg.root())), expected);
      if (c.second_name) EXPECT_EQ(pkg.read("second-name.ini"), expected);
      struct stat st {};
      ASSERT_EQ(::stat(settings.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.file_mode) << "the file keeps its mode";
      ::chmod(dir.c_str(), 0755);
      int entries = 0;
      for (const auto& entry : fs::directory_iterator(dir)) entries += entry.path() != settings;
      EXPECT_EQ(entries, 0) << "nothing is left beside the file";
      if (c.second_name) fs::remove(pkg / "second-name.ini");
    }
  });
}

// Only temporary files by our own naming are taken, and only once no save holds them; at
// start, never by a save (a folder of many entries would cost every save its listing).
TEST_F(IniFixture, AStartClearsTheTemporaryFilesOfKilledSavesAndNothingElse) {
  pkg.write("out/kavri.ini", "k=1\n");
  struct Case {
    const char* name;
    bool held;  // by a save that is still running
    bool stays;
  } cases[] = {
      {".kavri.ini.glimwick-a1B2c3", false, false},      {".kavri.ini.glimwick-Zz9Yy8", true, true},
      {".kavri.ini.glimwick-toolong", false, true},      {".kavri.ini.a1B2c3", false, true},
      {".kavri_mouse.ini.glimwick-a1B2c3", false, true}, {"kavri.ini.glimwick-a1B2c3", false, true},
  };
  std::vector<int> holders;
  for (const Case& c : cases) {
    pkg.write(fs::path("out") / c.name, "left over");
    if (!c.held) continue;
    const int fd = ::open((pkg / "out" / c.name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    holders.push_back(fd);
  }
  Ini ini(file);
  ini.load();
  ini.set("k", "2");
  for (const Case& c : cases) EXPECT_TRUE(pkg.exists(fs::path("out") / c.name)) << c.name << ": a save leaves it";
  platform::remove_stale_temporaries(file);
  for (const Case& c : cases) EXPECT_EQ(pkg.exists(fs::path("out") / c.name), c.stays) << c.name;
  for (int fd : holders) ::close(fd);
  EXPECT_EQ(on_disk(), "k=2\n");
}
#endif

}  // namespace
