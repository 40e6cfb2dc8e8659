#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/ini.h"
#include "temp_package.h"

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
}

TEST_F(IniFixture, LookupRules) {
  struct Case {
    const char* file;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"show_fps = 1\n", "show_fps", false, ""},            // the key part ends in a blank
      {"show_fps= 1\n", "show_fps", true, " 1"},
      {"#fps_limit=30\n;fps_limit=30\n", "fps_limit", false, ""},
      {"k=1\nk=2\n", "k", true, "2"},                       // the last line wins
      {"[A]\nk=1\n[B]\nk=2\n", "k", true, "2"},             // no sections
      {"k=\n", "k", true, ""},
      {"k=a=b\n", "k", true, "a=b"},
      {"=v\n", "", true, "v"},
      {"\xEF\xBB\xBFk=1\nj=2\n", "k", false, ""},           // a byte-order mark belongs to the key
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
      {" 42", 42}, {"42abc", 42}, {"-7", -7}, {"+5", 5}, {"abc", -1}, {"", -1},
      {"2147483648", -1}, {"-2147483649", -1}, {"2147483647", 2147483647}, {"0x10", 0},
      {"60fps", 60}, {"99999999999999999999999", -1},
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
  EXPECT_EQ(on_disk(), lines_of({"k=1"}));  // the in-memory lines win over the other program's edit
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
  for (const std::string& line : split_lines(junk)) expected += line + std::string(platform::kLineEnd);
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

// A writer killed at any moment leaves either the old file or the new one, never a part.
TEST_F(IniFixture, AKilledWriteNeverLeavesAPartialFile) {
  const std::string big_value(256 * 1024, 'v');
  Ini ini(file);
  ini.set("k", "old");
  const std::string old_bytes = on_disk();
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Ini writer(file);
      writer.load();
      for (;;) writer.set("k", big_value);
    }
    usleep(static_cast<useconds_t>(2000 + round * 1500));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string now = on_disk();
    EXPECT_TRUE(now == old_bytes || now == "k=" + big_value + "\n") << "round " << round << ": " << now.size()
                                                                       << " bytes";
    ini.set("k", "old");
  }
}
#endif

}  // namespace
