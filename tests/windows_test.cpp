// The Win32 side of the launcher against Windows itself (or Wine): `quote` through the two
// argument splitters a Windows program meets, a real child started through CreateProcessW,
// files replaced with MoveFileExW, and a package and game folder whose names are not ASCII.
// Built on Windows only.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "launcher/paths.h"
#include "launcher/runner.h"
#include "launcher/state.h"
#include "launcher/tabs.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "settings/ini.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::u16string widen(const std::string& utf8) { return platform::utf16_from_utf8(utf8); }
std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Arguments that a naive quoting gets wrong, as UTF-8.
const std::vector<std::string>& tricky_arguments() {
  static const std::vector<std::string> arguments = {
      "--game",
      "",
      " ",
      "C:\\A B\\",                                    // trailing backslash before the closing quote
      "C:\\A B\\\\",
      "\\\\server\\share\\",
      "a\"b",
      "a\\\"b",
      "a\\\\\"b",
      "\"",
      "\"\"",
      "\"quoted whole\"",
      "\\",
      "x y\tz",
      "tab\tand\nnewline",
      "%PATH% ^& | < > ( ) ! ;",
      "D:\\Spiele\\K\xC3\xA4vri \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC\\",  // ä, Cyrillic, CJK
      "\xF0\x9F\x8E\xAE pad\\",                       // outside the BMP: a surrogate pair
      std::string(300, 'p') + "\\",
  };
  return arguments;
}

// The command line the runner builds: every element quoted, single spaces between.
std::u16string command_line(const fs::path& program, const std::vector<std::string>& arguments) {
  std::u16string line = quote(platform::utf16_from_path(program));
  for (const std::string& a : arguments) line += u" " + quote(widen(a));
  return line;
}

TEST(ArgumentSplitting, CommandLineToArgvWGivesBackEveryQuotedArgument) {
  const fs::path program = L"C:\\Program Files\\P\u00e4ck\\python\\python.exe";
  const std::u16string line = command_line(program, tricky_arguments());

  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(wide(line).c_str(), &count);
  ASSERT_NE(argv, nullptr);
  std::vector<std::u16string> split;
  for (int i = 0; i < count; ++i) {
    const std::wstring one(argv[i]);
    split.emplace_back(one.begin(), one.end());
  }
  LocalFree(argv);

  ASSERT_EQ(split.size(), tricky_arguments().size() + 1) << platform::utf8_from_utf16(line);
  EXPECT_EQ(split[0], platform::utf16_from_path(program));
  for (size_t i = 0; i < tricky_arguments().size(); ++i) {
    EXPECT_EQ(platform::utf8_from_utf16(split[i + 1]), tricky_arguments()[i]) << "argument " << i;
  }
}

// Starts `package`'s interpreter (the fake_python helper, whose wmain gets its arguments from
// the C runtime's splitting) with `arguments`, waits for it, and gives its exit code.
std::uint32_t run_helper(const TempPackage& package, const std::vector<std::string>& arguments,
                         const fs::path& log = {}) {
  platform::SpawnRequest request;
  request.program = interpreter_path(package.root());
  request.command_line = command_line(request.program, arguments);
  request.working_dir = package.root();
  request.log = log;
  request.log_header = "header\n";
  const platform::SpawnResult started = platform::spawn_child(request);
  if (!started.child) {
    ADD_FAILURE() << "CreateProcessW failed: " << platform::start_error_text(started.error);
    return 0xFFFFFFFFu;
  }
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < give_up) {
    if (const auto code = platform::poll_child(*started.child)) return *code;
    std::this_thread::sleep_for(5ms);
  }
  ADD_FAILURE() << "the helper never ended";
  platform::release_child(*started.child);
  return 0xFFFFFFFFu;
}

TEST(ArgumentSplitting, TheCRuntimeOfARealChildGetsEveryArgumentBack) {
  TempPackage package;
  install_fake_interpreter(package);
  EXPECT_EQ(run_helper(package, tricky_arguments()), 0u);
  const auto record = fake_record(package);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->args, tricky_arguments());
}

TEST(ChildProcess, ExitCodesComeBackWhole) {
  TempPackage package;
  install_fake_interpreter(package);
  for (const std::uint32_t code : {0u, 1u, 10u, 259u, 0xC0000005u}) {
    // The helper reads a signed int; the process exit code is the same 32 bits unsigned.
    configure_fake_interpreter(package, "exit " + std::to_string(static_cast<std::int32_t>(code)) + "\n");
    EXPECT_EQ(run_helper(package, {"--game", "G"}), code);
  }
}

TEST(ChildProcess, LoggedChildReadsTheNullDeviceAndWritesAfterTheHeader) {
  TempPackage package;
  install_fake_interpreter(package, "exit 1\n");
  const fs::path log = package / "deep" / "er" / "run.log";
  package.write("deep/er/run.log", std::string(5000, 'o'));  // an old, longer file is cut
  EXPECT_EQ(run_helper(package, {"--game", "G"}, log), 1u);

  const auto record = fake_record(package);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->stdin_is_null);
  const std::string text = bytes_of(log);
  // The helper writes through the C runtime's text-mode streams, so its lines end in CR LF.
  EXPECT_EQ(text, "header\nfake python: out 1\r\nfake python: err 1\r\nfake python: out 2\r\n");
}

TEST(ChildProcess, ALogThatCannotBeOpenedLeavesTheChildItsOwnConsole) {
  TempPackage package;
  install_fake_interpreter(package);
  const fs::path log = package / "held.log";
  package.write("held.log", "someone else's");
  // Another program holds the log without sharing it: the child must start all the same.
  HANDLE held = CreateFileW(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(run_helper(package, {"--game", "G"}, log), 0u);
  CloseHandle(held);

  // It ran, and the held file was neither cut nor written to.
  EXPECT_TRUE(fake_record(package));
  EXPECT_EQ(package.read("held.log"), "someone else's");
}

TEST(ChildProcess, AProgramThatIsMissingGivesTheWindowsError) {
  TempPackage package;
  platform::SpawnRequest request;
  request.program = package / "python" / "python.exe";
  request.command_line = command_line(request.program, {"--game"});
  request.working_dir = package.root();
  const platform::SpawnResult started = platform::spawn_child(request);
  EXPECT_FALSE(started.child);
  EXPECT_TRUE(started.error == ERROR_FILE_NOT_FOUND || started.error == ERROR_PATH_NOT_FOUND) << started.error;
  EXPECT_EQ(platform::start_error_text(ERROR_FILE_NOT_FOUND), "Windows error 2");
}

TEST(FileReplacement, AFileHeldOpenWithoutDeleteSharingStillGetsTheNewBytes) {
  TempPackage package;
  package.write("out/kavri.ini", "old=1\r\n");
  const fs::path file = package / "out" / "kavri.ini";
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(platform::replace_file(file, "new=2\r\n"));
  CloseHandle(reader);
  EXPECT_EQ(package.read("out/kavri.ini"), "new=2\r\n");
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
}

// Windows refuses to rename over a read-only file and to open it for writing; Wine renames
// over it. Either way the file must end up whole, old or new, with nothing left beside it.
TEST(FileReplacement, AReadOnlyFileEndsUpWholeAndNoTemporaryFileStays) {
  TempPackage package;
  package.write("out/kavri.ini", "old=1\r\n");
  const fs::path file = package / "out" / "kavri.ini";
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

  Ini ini(file);
  ini.load();
  ini.set("old", "2");

  const std::string now = package.read("out/kavri.ini");
  EXPECT_TRUE(now == "old=1\r\n" || now == "old=2\r\n") << now;
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
  EXPECT_EQ(ini.str("old", "?"), "2");  // the launcher goes on with what the user chose
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileReplacement, SettingsAreWrittenWithCrLfAndReadBackWithout) {
  TempPackage package;
  package.write("out/launcher.ini", "; kept\nlog_to_file=1\r\n\r\n[section]\n");
  Ini ini(package / "out" / "launcher.ini");
  ini.load();
  EXPECT_EQ(ini.num("log_to_file", 7), 1);
  ini.set("log_to_file", "0");
  EXPECT_EQ(package.read("out/launcher.ini"), "; kept\r\nlog_to_file=0\r\n\r\n[section]\r\n");
}

// Letters from three scripts and one character outside the BMP.
constexpr const char* kForeignName = " P\xC3\xA4" "ck \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";

// Frames (without the 16 ms sleep) until the child is found ended; false after a time limit.
bool frames_until_idle(GuiHarness& gui) {
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (gui.state().child) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(5ms);
    gui.frame();
  }
  return true;
}

TEST(ForeignNames, APackageAndGameFolderNamedInOtherScriptsWorkThroughTheWholeLauncher) {
  TempPackage package(true, kForeignName);
  ScopedLaunchEnvironment environment;
  install_fake_interpreter(package, "exit 1\n");
  const fs::path game = package / platform::path_from_utf8("Spiele \xC3\xA9t\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F");
  fs::create_directories(game / "sce_sys");
  package.write(game / "sce_sys" / "param.sfo", "sfo");
  const std::string game_utf8 = platform::utf8_from_path(game);
  package.write("out/QPRD40917/game-folder.txt", game_utf8 + "  \r\nsecond line\r\n");
  package.write("out/QPRD40917/kavri.ini", "display_mode=0\r\n");
  for (const char* key : {"A \xC3\xA4", "B \xE6\x97\xA5"}) {
    package.write(fs::path("dlc") / "QPRD40917" / platform::path_from_utf8(key) / "sce_sys" / "param.sfo", "sfo");
  }

  GuiHarness gui(package);
  gui.frame(2);
  EXPECT_EQ(std::string(gui.state().game_folder.data()), game_utf8);
  EXPECT_TRUE(gui.shows("Game folder found.")) << gui.texts();
  EXPECT_EQ(gui.state().keys_found, 2);
  EXPECT_EQ(gui.state().game_settings.num("display_mode", 7), 0);

  gui.click("PLAY");
  ASSERT_TRUE(gui.state().child) << gui.state().status;
  ASSERT_TRUE(frames_until_idle(gui));

  const auto record = fake_record(package);
  ASSERT_TRUE(record);
  EXPECT_EQ(fs::path(platform::path_from_utf8(record->cwd)), package.root());
  ASSERT_EQ(record->args.size(), 3u);
  EXPECT_EQ(platform::path_from_utf8(record->args[0]), launch_script_path(package.root()));
  EXPECT_EQ(record->args[2], game_utf8);
  EXPECT_EQ(record->env.at("KAVRI_FSR4_DIR"), platform::utf8_from_path(package / "fsr4_shaders"));

  // The log lies in the package's own log directory and begins with the header.
  ASSERT_FALSE(gui.state().log_path.empty());
  EXPECT_EQ(gui.state().log_path.parent_path(), package / "out" / "QPRD40917" / "user" / "log");
  EXPECT_EQ(bytes_of(gui.state().log_path).rfind("Glimwick launcher log\nCommand: ", 0), 0u);
  EXPECT_EQ(gui.state().status,
            "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file; use "
            "Options > Open log folder.");

  // Settings changes land in the package's own files, with the platform's line ends.
  gui.state().game_settings.set("display_mode", "1");
  EXPECT_EQ(package.read("out/QPRD40917/kavri.ini"), "display_mode=1\r\n");
}

TEST(ForeignNames, ALongGameFolderReachesTheScriptWhole) {
  TempPackage package;
  ScopedLaunchEnvironment environment;
  install_fake_interpreter(package);
  // Deeper than the classic 260-character limit, and ending in a backslash.
  fs::path game = package.root();
  for (int i = 0; game.native().size() < 320; ++i) game /= L"level \u00e4 " + std::to_wstring(i);
  const std::string folder = platform::utf8_from_path(game) + "\\";

  LauncherState state;
  derive_paths(state, package.root());
  state.game_settings = Ini(game_settings_file(state));
  std::memcpy(state.game_folder.data(), folder.data(), folder.size());
  start_run(state, kGameRun);
  ASSERT_TRUE(state.child) << state.status;
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (state.child && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
    check_child(state);
  }
  ASSERT_FALSE(state.child);
  const auto record = fake_record(package);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->args.size(), 3u);
  EXPECT_EQ(record->args[2], folder);
}

// Windows spells its own directory's variable "windir"; names are matched without regard to
// case there, so the fonts' lookup of "WINDIR" must find it in any spelling.
class WindirSpelledLowercase : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t saved[32768] = {};
    if (GetEnvironmentVariableW(L"windir", saved, 32768) > 0) saved_ = saved;
    SetEnvironmentVariableW(L"WINDIR", nullptr);  // drops the variable, however it is spelled
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"windir", nullptr);
    if (saved_) SetEnvironmentVariableW(L"windir", saved_->c_str());
  }
  void spell_it_lowercase(const fs::path& value) { SetEnvironmentVariableW(L"windir", value.c_str()); }

 private:
  std::optional<std::wstring> saved_;
};

TEST_F(WindirSpelledLowercase, TheLookupAnswersForAnySpelling) {
  const fs::path windows = L"C:\\Glimwick \u00e4 Windows";
  spell_it_lowercase(windows);
  for (const char* name : {"WINDIR", "windir", "WinDir"}) EXPECT_EQ(platform::environment_path(name), windows) << name;
  SetEnvironmentVariableW(L"windir", nullptr);
  EXPECT_EQ(platform::environment_path("WINDIR"), std::nullopt);
}

TEST_F(WindirSpelledLowercase, TheSystemFontsAreUsed) {
  TempPackage package(false);  // no packaged font: only the system's can load
  package.write("windows/Fonts/segoeui.ttf", bytes_of(GLIMWICK_FONT_FILE));
  package.write("windows/Fonts/segoeuib.ttf", bytes_of(GLIMWICK_FONT_FILE));
  spell_it_lowercase(package / "windows");
  GuiHarness gui(package);
  ASSERT_NE(gui.state().font_regular, nullptr);
  ASSERT_NE(gui.state().font_bold, nullptr);
  EXPECT_NE(gui.state().font_large, nullptr);
  EXPECT_STREQ(gui.state().font_regular->Sources[0]->Name, "segoeui.ttf");
  EXPECT_STREQ(gui.state().font_bold->Sources[0]->Name, "segoeuib.ttf");
}

}  // namespace
