/*
 * Tests the launcher's start-up. They check how the package root is found from the executable's
 * directory or the working directory, and how the first line of the game-folder file is read into
 * a fixed buffer. They also check which paths and stores start-up derives, and that an empty
 * package gets nothing created in it. Helpers put odd things at each store's file name,
 * fingerprint a path so any replacement or change shows, and stop a run that blocks by using an
 * alarm. Parameterised suites cross every oddity with every store, both through the stores
 * directly and through GuiHarness frames and clicks on a TempPackage.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "gui_harness.h"
#include "models/bindings/panel.h"
#include "models/package/paths.h"
#include "platform/files.h"
#include "screens/launcher/launcher_screen.h"
#include "settings/ini.h"
#include "unprivileged.h"

namespace fs = std::filesystem;

namespace {

// The root is the parent of the base directory once trailing separators and "." are dropped:
// "/pack/launcher//" becomes "/pack/launcher", so the root is "/pack". A null or empty base falls
// back to the working directory. A base directly under "/" gives "/".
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
    // The base is streamed to name a failing case; a null one is printed as "(null)" because
    // streaming a null char pointer is undefined.
    EXPECT_EQ(package_root_from(c.base, c.cwd), fs::path(c.root)) << (c.base ? c.base : "(null)");
  }
  // At the file-system root the stripping still ends.
  EXPECT_EQ(package_root_from("/", "/x"), fs::path("/"));
}

// Only the first line is kept, with trailing spaces and CRs removed. A trailing tab and leading
// spaces stay. An empty first line gives "". A file with no line end is taken whole. A 5000-byte
// line is cut to 4095 bytes so the last byte can stay a terminator.
TEST(GameFolderFile, FirstLineOnlyTrimmedAtTheEndAndCut) {
  TempPackage pkg(false);
  const fs::path file = pkg / "game-folder.txt";
  struct Case {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"C:\\Games\\X  \r\n", "C:\\Games\\X"}, {"/games/x \r \r\nsecond\n", "/games/x"},
      {"/games/x\t\n", "/games/x\t"},         {"  /lead\n", "  /lead"},
      {"\n/games/second-line\n", ""},         {"", ""},
      {"no line end", "no line end"},         {std::string(5000, 'a') + "\n", std::string(4095, 'a')},
  };
  for (const Case& c : cases) {
    pkg.write("game-folder.txt", c.bytes);
    std::array<char, kGameFolderBytes> out;
    // Filling with 'x' makes an unterminated read or a stale byte show up in the string compared
    // below.
    out.fill('x');
    read_game_folder(file, out);
    EXPECT_EQ(std::string(out.data()), c.expected);
    EXPECT_EQ(out.back(), '\0');
  }
  std::array<char, kGameFolderBytes> out;
  out.fill('x');
  // A missing file leaves an empty string, not the fill bytes.
  read_game_folder(pkg / "missing.txt", out);
  EXPECT_EQ(std::string(out.data()), "");
}

// All derived paths lie under out/QPRD40917, except launcher.ini in out. The defaults are: logging
// to file on, the launcher tab, no child process, and capture -1. A frame is drawn on each tab.
TEST(StartUp, WithNothingBelowThePackageRootUsesDefaultsAndCreatesNothing) {
  TempPackage pkg;
  const std::string before = pkg.listing();
  {
    GuiHarness gui(pkg);
    LauncherState& s = gui.state();
    EXPECT_EQ(s.paths.package_root, pkg.root());
    EXPECT_EQ(s.paths.launcher_dir, pkg / "launcher");
    EXPECT_EQ(s.paths.title_dir, pkg / "out" / "QPRD40917");
    EXPECT_EQ(s.paths.log_dir, pkg / "out" / "QPRD40917" / "user" / "log");
    EXPECT_EQ(s.paths.game_folder_file, pkg / "out" / "QPRD40917" / "game-folder.txt");
    EXPECT_EQ(s.stores.game_settings.path, pkg / "out" / "QPRD40917" / "kavri.ini");
    EXPECT_EQ(s.stores.launcher_settings.path, pkg / "out" / "launcher.ini");
    EXPECT_EQ(s.stores.controls.store.path, pkg / "out" / "QPRD40917" / "kavri_mouse.ini");
    EXPECT_EQ(std::string(s.folder.game_folder.data()), "");
    EXPECT_TRUE(s.options.log_to_file);
    EXPECT_EQ(s.tab, kTabLauncher);
    EXPECT_FALSE(s.quit);
    EXPECT_FALSE(s.run.child.has_value());
    EXPECT_EQ(s.stores.controls.capture, -1);
    for (int tab : {kTabLauncher, kTabOptions, kTabControls}) {
      s.tab = tab;
      gui.frame(3);
    }
  }
  // The listing is taken after the harness scope closes, so anything written at shutdown is
  // counted too.
  EXPECT_EQ(pkg.listing(), before);
}

TEST(StartUp, LoadsTheStoresAndTheGameFolder) {
  TempPackage pkg;
  pkg.write("out/QPRD40917/kavri.ini", "display_mode=fullscreen\n");
  pkg.write("out/QPRD40917/game-folder.txt", "/games/QPRD40917  \r\n");
  GuiHarness gui(pkg);
  EXPECT_EQ(gui.state().stores.game_settings.str("display_mode", ""), "fullscreen");
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), "/games/QPRD40917");
}

// Only the value "0" turns logging off; "2", "no" and "1" leave it on.
TEST(StartUp, LogToFileFollowsTheLauncherSettings) {
  struct Case {
    const char* file;
    bool expected;
  } cases[] = {
      {"", true},
      {"log_to_file=0\n", false},
      {"log_to_file=2\n", true},
      {"log_to_file=no\n", true},
      {"log_to_file=1\n", true},
  };
  for (const Case& c : cases) {
    TempPackage pkg(false);
    // An empty case writes no launcher.ini at all.
    if (*c.file) pkg.write("out/launcher.ini", c.file);
    GuiHarness gui(pkg);
    EXPECT_EQ(gui.state().options.log_to_file, c.expected) << c.file;
  }
}

#ifndef _WIN32
// What saves killed in an earlier run left beside the three settings files goes at start.
TEST(StartUp, ClearsWhatKilledSavesLeftBesideTheSettingsFiles) {
  TempPackage pkg(false);
  const Paths paths = derive_paths(pkg.root());
  std::vector<fs::path> left;
  for (const fs::path& file : {game_settings_file(paths), launcher_settings_file(paths), mouse_settings_file(paths)}) {
    // The leftovers take the form "." + settings file name + ".glimwick-" + suffix, next to each
    // settings file.
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".glimwick-a1B2c3");
    pkg.write(temp.lexically_relative(pkg.root()), "left over");
    left.push_back(temp);
  }
  GuiHarness gui(pkg);
  for (const fs::path& temp : left) EXPECT_FALSE(fs::exists(temp)) << temp;
}
#endif

// The packaged launcher is copied in and run with a video driver SDL does not know. It must exit
// with status 2, say why on standard error (including SDL's own reason), and leave the package
// untouched.
TEST(StartUp, NoVideoSaysWhyGivesExitCodeTwoAndWritesNothing) {
  TempPackage pkg(false);
  fs::copy(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR), pkg / "launcher",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  pkg.write("out/QPRD40917/kavri.ini", "k=1\n");
  const std::string before = pkg.listing();
#ifdef _WIN32
  const std::string exe = (pkg / "launcher" / "glimwick.exe").string();
  // There is no space before "&&", so the variable's value carries no trailing space.
  const std::string command = "set SDL_VIDEO_DRIVER=no-such-driver&& \"" + exe + "\"";
#else
  const std::string exe = (pkg / "launcher" / "glimwick").string();
  // Standard error is captured beside the package root rather than inside it, so the listing
  // compared at the end does not see it.
  const fs::path said = pkg.root().parent_path() / (pkg.root().filename().string() + "-stderr.txt");
  // Without a display the message box has nowhere to go; standard error still tells.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=no-such-driver '" + exe +
                              "' ignored-argument 2>'" + said.string() + "'";
#endif
  // On POSIX, std::system returns a wait status, decoded below; on Windows the exit code is
  // compared directly.
  const int status = std::system(command.c_str());
#ifdef _WIN32
  EXPECT_EQ(status, 2);
#else
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream said_file(said);
  const std::string reason((std::istreambuf_iterator<char>(said_file)), std::istreambuf_iterator<char>());
  EXPECT_NE(reason.find("Glimwick could not start: the display could not be opened ("), std::string::npos) << reason;
  EXPECT_NE(reason.find("no-such-driver"), std::string::npos) << "SDL's own reason: " << reason;
  fs::remove(said);
#endif
  EXPECT_EQ(pkg.listing(), before);
  EXPECT_EQ(pkg.read("out/QPRD40917/kavri.ini"), "k=1\n");
}

// Things that can lie at a settings file's name and are no settings file.
enum class Oddity { directory, fifo, endless_device, oversize, unreadable };

std::string name_of(Oddity oddity) {
  switch (oddity) {
    case Oddity::directory: return "directory";
    case Oddity::fifo: return "fifo";
    case Oddity::endless_device: return "endless_device";
    case Oddity::oversize: return "oversize";
    case Oddity::unreadable: return "unreadable";
  }
  return "?";
}

#ifdef _WIN32
// FIFOs, links to /dev/zero and mode-000 files are POSIX matters, so Windows tests only a
// directory and an oversize file.
const Oddity kOddities[] = {Oddity::directory, Oddity::oversize};
#else
const Oddity kOddities[] = {Oddity::directory, Oddity::fifo, Oddity::endless_device, Oddity::oversize,
                            Oddity::unreadable};
#endif

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// ASSERT_EQ and FAIL inside this helper return only from the helper, and the calling test goes on.
void make_odd(const fs::path& file, Oddity oddity) {
  fs::create_directories(file.parent_path());
  switch (oddity) {
    case Oddity::directory: fs::create_directories(file / "inside"); break;
#ifndef _WIN32
    case Oddity::fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
    case Oddity::endless_device: fs::create_symlink("/dev/zero", file); break;
#endif
    case Oddity::oversize: {
      write_bytes(file, "display_mode=fullscreen\nkey_l2=T\n/games/x\n");
      // The file holds real settings lines and then grows one byte past the cap, zero-filled, so
      // only its size makes it unreadable.
      fs::resize_file(file, platform::kMaxSettingsFileBytes + 1);
      break;
    }
    case Oddity::unreadable:
      write_bytes(file, "display_mode=fullscreen\nkey_l2=T\n/games/x\n");
      // These are the same readable-looking lines, but no one has permission to read them.
      fs::permissions(file, fs::perms::none);
      break;
    default: FAIL() << "no " << name_of(oddity) << " on this platform";
  }
}

// What is at `file`, as far as telling whether anything replaced or changed it.
std::string fingerprint(const fs::path& file) {
  std::error_code ec;
  // Errors are swallowed into ec, and symlink_status does not follow links, so a link is reported
  // as a link and a vanished path still yields a fingerprint.
  const fs::file_status status = fs::symlink_status(file, ec);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(file, ec).string();
  if (fs::is_directory(status)) return "directory";
  if (fs::is_fifo(status)) return "fifo";
  if (!fs::is_regular_file(status)) return "something else";
  // Size, write time and mode together change on any write, truncation or chmod.
  return "file of " + std::to_string(fs::file_size(file, ec)) + " bytes written at " +
         std::to_string(fs::last_write_time(file, ec).time_since_epoch().count()) + ", mode " +
         std::to_string(static_cast<int>(status.permissions()));
}

// A FIFO that blocks start-up would hang the test: end it instead.
struct HangGuard {
  // After 60 seconds, SIGALRM's default action ends the process, so an open blocked on a FIFO
  // fails the run instead of hanging it. The destructor cancels the alarm.
  HangGuard() {
#ifndef _WIN32
    ::alarm(60);
#endif
  }
  ~HangGuard() {
#ifndef _WIN32
    ::alarm(0);
#endif
  }
};

enum class Store { game_settings, launcher_settings, mouse_settings, game_folder };
const Store kStores[] = {Store::game_settings, Store::launcher_settings, Store::mouse_settings, Store::game_folder};

// These names become parts of the parameterised test names.
std::string name_of(Store store) {
  switch (store) {
    case Store::game_settings: return "kavri_ini";
    case Store::launcher_settings: return "launcher_ini";
    case Store::mouse_settings: return "kavri_mouse_ini";
    case Store::game_folder: return "game_folder_txt";
  }
  return "?";
}

// The three settings files come from their path functions; the game-folder file is a field of
// Paths.
fs::path file_of(const Paths& paths, Store store) {
  switch (store) {
    case Store::game_settings: return game_settings_file(paths);
    case Store::launcher_settings: return launcher_settings_file(paths);
    case Store::mouse_settings: return mouse_settings_file(paths);
    case Store::game_folder: return paths.game_folder_file;
  }
  return {};
}

class OddSettingsFile : public ::testing::TestWithParam<std::tuple<Oddity, Store>> {};

// Loaded as start-up loads it, it is an empty store; changed and reloaded as the launcher
// changes and reloads it, it is never written; the other stores work as ever.
TEST_P(OddSettingsFile, ReadsAsNoFileAndIsNeverWritten) {
  const auto [oddity, odd_store] = GetParam();
  TempPackage pkg(false);
  const Paths paths = derive_paths(pkg.root());
  const fs::path file = file_of(paths, odd_store);
  make_odd(file, oddity);
  const std::string before = fingerprint(file);
  const HangGuard guard;

  // Each store is loaded as start-up loads it. Then the settings are changed, the game settings
  // are reloaded as after a game run, and the bindings get a reload check. The odd file's
  // fingerprint must stay the same while the other stores still save their lines.
  const auto body = [&] {
    Ini game(game_settings_file(paths));
    game.load();
    KavriControls::Panel controls;
    controls.store.path = mouse_settings_file(paths);
    controls.Load();
    Ini launcher(launcher_settings_file(paths));
    launcher.load();
    std::array<char, kGameFolderBytes> folder;
    folder.fill('x');
    read_game_folder(paths.game_folder_file, folder);
    EXPECT_TRUE(game.lines.empty());
    EXPECT_TRUE(controls.store.lines.empty());
    EXPECT_TRUE(launcher.lines.empty());
    EXPECT_EQ(std::string(folder.data()), "");

    game.set("display_mode", "borderless");
    launcher.set("log_to_file", "0");
    controls.Set("key_l2", "Y", true);
    game.load();  // as after a game run
    // The reload check is given a time far past any earlier one, so it does not wait.
    controls.ReloadCheck(10'000'000'000);
    EXPECT_EQ(game.str("display_mode", ""), "borderless");
    EXPECT_EQ(launcher.str("log_to_file", ""), "0");
    EXPECT_EQ(controls.Get("key_l2", ""), "Y");

    EXPECT_EQ(fingerprint(file), before);
    const struct {
      Store store;
      std::string bytes;
    } written[] = {{Store::game_settings, nl("display_mode=borderless\n")},
                   {Store::launcher_settings, nl("log_to_file=0\n")},
                   {Store::mouse_settings, nl("key_l2=Y\n")}};
    for (const auto& w : written) {
      // The odd store's own file is skipped. The game folder is absent from the list because
      // nothing here writes it.
      if (w.store != odd_store) EXPECT_EQ(pkg.read(file_of(paths, w.store).lexically_relative(pkg.root())), w.bytes);
    }
  };
#ifndef _WIN32
  // An ordinary user's rights are needed here, because root reads a mode-000 file (see the skip
  // below).
  if (oddity == Oddity::unreadable) {
    run_unprivileged(pkg.root(), body);
    return;
  }
#endif
  body();
}

INSTANTIATE_TEST_SUITE_P(EveryStore, OddSettingsFile,
                         ::testing::Combine(::testing::ValuesIn(kOddities), ::testing::ValuesIn(kStores)),
                         [](const auto& info) {
                           // This gives names such as "fifo_as_kavri_ini".
                           return name_of(std::get<0>(info.param)) + "_as_" + name_of(std::get<1>(info.param));
                         });

class OddFilesAtStartUp : public ::testing::TestWithParam<Oddity> {};

TEST_P(OddFilesAtStartUp, NeitherStopNorHangTheLauncherAndAreNeverWritten) {
#ifndef _WIN32
  if (GetParam() == Oddity::unreadable && ::geteuid() == 0) {
    GTEST_SKIP() << "root reads a file of mode 000; OddSettingsFile shows it with an ordinary user's rights";
  }
#endif
  TempPackage pkg;
  const Paths paths = derive_paths(pkg.root());
  std::vector<std::string> before;
  // Every store's file is made odd at once. The fingerprints are kept in kStores order for the
  // check at the end.
  for (Store store : kStores) {
    make_odd(file_of(paths, store), GetParam());
    before.push_back(fingerprint(file_of(paths, store)));
  }
  const HangGuard guard;
  {
    GuiHarness gui(pkg);
    LauncherState& s = gui.state();
    EXPECT_TRUE(s.stores.game_settings.lines.empty());
    EXPECT_TRUE(s.stores.launcher_settings.lines.empty());
    EXPECT_TRUE(s.stores.controls.store.lines.empty());
    EXPECT_EQ(std::string(s.folder.game_folder.data()), "");
    EXPECT_TRUE(s.options.log_to_file);
    // A show_fps change and a mouse-look change made through the tabs must show in memory even
    // though no file behind them can be read.
    gui.frame(2);
    gui.click("OPTIONS");
    gui.frame();
    gui.click("##show_fps");
    EXPECT_EQ(s.stores.game_settings.num("show_fps", 0), 1) << "the change shows";
    gui.click("CONTROLS");
    gui.frame();
    gui.click("Mouse look (the camera follows the mouse)");
    // The click gives "0" in the bindings store with no readable file behind it.
    EXPECT_EQ(s.stores.controls.Get("mouse_look", ""), "0");
    gui.click("LAUNCHER");
    gui.frame(2);
  }
  // The fingerprints are compared after the harness is destroyed, so writes made at shutdown are
  // counted too.
  for (size_t i = 0; i < std::size(kStores); ++i) EXPECT_EQ(fingerprint(file_of(paths, kStores[i])), before[i]);
}

INSTANTIATE_TEST_SUITE_P(EveryOddity, OddFilesAtStartUp, ::testing::ValuesIn(kOddities),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
