#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui_harness.h"
#include "launcher/paths.h"

namespace fs = std::filesystem;

namespace {

TEST(PackageRoot, IsOneLevelAboveTheExecutablesDirectory) {
  struct Case {
    const char* base;
    const char* cwd;
    const char* root;
  } cases[] = {
      {"/pack/launcher/", "/elsewhere", "/pack"},
      {"/pack/launcher", "/elsewhere", "/pack"},
      {"/pack/launcher/./", "/elsewhere", "/pack"},
      {"/pack/launcher//", "/elsewhere", "/pack"},
      {"/pack/bin-of-any-name/", "/elsewhere", "/pack"},
      {nullptr, "/pack/launcher", "/pack"},
      {"", "/pack/launcher/", "/pack"},
      {"/launcher/", "/elsewhere", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(package_root_from(c.base, c.cwd), fs::path(c.root)) << (c.base ? c.base : "(null)");
  }
  // At the file-system root the stripping still ends.
  EXPECT_EQ(package_root_from("/", "/x"), fs::path("/"));
}

TEST(GameFolderFile, FirstLineOnlyTrimmedAtTheEndAndCut) {
  TempPackage pkg(false);
  const fs::path file = pkg / "game-folder.txt";
  struct Case {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"C:\\Games\\X  \r\n", "C:\\Games\\X"},
      {"/games/x \r \r\nsecond\n", "/games/x"},
      {"/games/x\t\n", "/games/x\t"},
      {"  /lead\n", "  /lead"},
      {"\n/games/second-line\n", ""},
      {"", ""},
      {"no line end", "no line end"},
      {std::string(5000, 'a') + "\n", std::string(4095, 'a')},
  };
  for (const Case& c : cases) {
    pkg.write("game-folder.txt", c.bytes);
    std::array<char, kGameFolderBytes> out;
    out.fill('x');
    read_game_folder(file, out);
    EXPECT_EQ(std::string(out.data()), c.expected);
    EXPECT_EQ(out.back(), '\0');
  }
  std::array<char, kGameFolderBytes> out;
  out.fill('x');
  read_game_folder(pkg / "missing.txt", out);
  EXPECT_EQ(std::string(out.data()), "");
}

TEST(StartUp, WithNothingBelowThePackageRootUsesDefaultsAndCreatesNothing) {
  TempPackage pkg;
  const std::string before = pkg.listing();
  {
    GuiHarness gui(pkg);
    LauncherState& s = gui.state();
    EXPECT_EQ(s.package_root, pkg.root());
    EXPECT_EQ(s.launcher_dir, pkg / "launcher");
    EXPECT_EQ(s.title_dir, pkg / "out" / "QPRD40917");
    EXPECT_EQ(s.log_dir, pkg / "out" / "QPRD40917" / "user" / "log");
    EXPECT_EQ(s.game_folder_file, pkg / "out" / "QPRD40917" / "game-folder.txt");
    EXPECT_EQ(s.game_settings.path, pkg / "out" / "QPRD40917" / "kavri.ini");
    EXPECT_EQ(s.launcher_settings.path, pkg / "out" / "launcher.ini");
    EXPECT_EQ(s.controls.path, pkg / "out" / "QPRD40917" / "kavri_mouse.ini");
    EXPECT_EQ(std::string(s.game_folder.data()), "");
    EXPECT_TRUE(s.log_to_file);
    EXPECT_EQ(s.tab, kTabLauncher);
    EXPECT_FALSE(s.quit);
    EXPECT_FALSE(s.child.has_value());
    EXPECT_EQ(s.controls.capture, -1);
    for (int tab : {kTabLauncher, kTabOptions, kTabControls}) {
      s.tab = tab;
      gui.frame(3);
    }
  }
  EXPECT_EQ(pkg.listing(), before);
}

TEST(StartUp, LoadsTheStoresAndTheGameFolder) {
  TempPackage pkg;
  pkg.write("out/QPRD40917/kavri.ini", "display_mode=fullscreen\n");
  pkg.write("out/QPRD40917/game-folder.txt", "/games/QPRD40917  \r\n");
  GuiHarness gui(pkg);
  EXPECT_EQ(gui.state().game_settings.str("display_mode", ""), "fullscreen");
  EXPECT_EQ(std::string(gui.state().game_folder.data()), "/games/QPRD40917");
}

TEST(StartUp, LogToFileFollowsTheLauncherSettings) {
  struct Case {
    const char* file;
    bool expected;
  } cases[] = {
      {"", true}, {"log_to_file=0\n", false}, {"log_to_file=2\n", true},
      {"log_to_file=no\n", true}, {"log_to_file=1\n", true},
  };
  for (const Case& c : cases) {
    TempPackage pkg(false);
    if (*c.file) pkg.write("out/launcher.ini", c.file);
    GuiHarness gui(pkg);
    EXPECT_EQ(gui.state().log_to_file, c.expected) << c.file;
  }
}

TEST(StartUp, NoVideoGivesExitCodeTwoAndWritesNothing) {
  TempPackage pkg(false);
  fs::copy(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR), pkg / "launcher", fs::copy_options::recursive |
                                                                          fs::copy_options::overwrite_existing);
  pkg.write("out/QPRD40917/kavri.ini", "k=1\n");
  const std::string before = pkg.listing();
#ifdef _WIN32
  const std::string exe = (pkg / "launcher" / "glimwick.exe").string();
  const std::string command = "set SDL_VIDEO_DRIVER=no-such-driver&& \"" + exe + "\"";
#else
  const std::string exe = (pkg / "launcher" / "glimwick").string();
  const std::string command = "SDL_VIDEO_DRIVER=no-such-driver '" + exe + "' ignored-argument 2>/dev/null";
#endif
  const int status = std::system(command.c_str());
#ifdef _WIN32
  EXPECT_EQ(status, 2);
#else
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
#endif
  EXPECT_EQ(pkg.listing(), before);
  EXPECT_EQ(pkg.read("out/QPRD40917/kavri.ini"), "k=1\n");
}

}  // namespace
