// The Win32 side of the launcher against Windows itself (or Wine): `quote` through the two
// argument splitters a Windows program meets, a real child started through CreateProcessW,
// files replaced with MoveFileExW, and a package and game folder whose names are not ASCII.
// Built on Windows only.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <winioctl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_interpreter.h"
#include "gui_harness.h"
#include "held_rename.h"
#include "models/cache/shader_cache.h"
#include "models/package/paths.h"
#include "models/run/runner.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runs.h"
#include "screens/launcher/launcher_screen.h"
#include "settings/ini.h"
#include "settings/store_file.h"
#include "shell/state.h"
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
      "C:\\A B\\",  // trailing backslash before the closing quote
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
      "\xF0\x9F\x8E\xAE pad\\",  // outside the BMP: a surrogate pair
      std::string(300, 'p') + "\\",
  };
  return arguments;
}

// A start of `program` with `arguments`.
platform::SpawnRequest start_of(const fs::path& program, const std::vector<std::string>& arguments) {
  platform::SpawnRequest request;
  request.program = program;
  request.argv = {platform::utf8_from_path(program)};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  return request;
}

// The command line the runner's start gives CreateProcessW: every element quoted, single
// spaces between.
std::u16string command_line(const fs::path& program, const std::vector<std::string>& arguments) {
  return platform::command_line(start_of(program, arguments));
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
  platform::SpawnRequest request = start_of(interpreter_path(package.root()), arguments);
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
  platform::SpawnRequest request = start_of(package / "python" / "python.exe", {"--game"});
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
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(platform::replace_file(file, "new=2\r\n"));
  CloseHandle(reader);
  EXPECT_EQ(package.read("out/kavri.ini"), "new=2\r\n");
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
}

// The plain in-place write cannot open a read-only file, so the save leaves it as it is (Wine
// alone would rename over it); the store goes on with what the user chose.
TEST(FileReplacement, AReadOnlyFileIsNotReplacedAndNoTemporaryFileStays) {
  TempPackage package;
  package.write("out/kavri.ini", "old=1\r\n");
  const fs::path file = package / "out" / "kavri.ini";
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

  Ini ini(file);
  ini.load();
  ini.set("old", "2");

  EXPECT_EQ(package.read("out/kavri.ini"), "old=1\r\n");
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
  EXPECT_EQ(ini.str("old", "?"), "2");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileReplacement, AFileWithTwoNamesIsWrittenWhereItIsSoBothNamesSeeTheChange) {
  TempPackage package;
  package.write("out/kavri.ini", "k=1\r\n");
  const fs::path file = package / "out" / "kavri.ini";
  const fs::path second = package / "second-name.ini";
  ASSERT_TRUE(CreateHardLinkW(second.c_str(), file.c_str(), nullptr)) << GetLastError();
  Ini ini(file);
  ini.load();
  ini.set("k", "2");
  EXPECT_EQ(package.read("out/kavri.ini"), "k=2\r\n");
  EXPECT_EQ(package.read("second-name.ini"), "k=2\r\n");
}

TEST(FileReplacement, ATemporaryFileThatAKilledSaveLeftGoesWithTheNextSave) {
  TempPackage package;
  package.write("out/kavri.ini", "k=1\r\n");
  package.write("out/kavri.ini.glimwick-new", "k=half of a killed sa");
  Ini ini(package / "out" / "kavri.ini");
  ini.load();
  ini.set("k", "2");
  EXPECT_EQ(package.read("out/kavri.ini"), "k=2\r\n");
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
}

// Another program (a process of its own) holding a settings file open with `share` ("none",
// "read", "read-write" or "all"), until this is let go.
class HeldElsewhere {
 public:
  HeldElsewhere(const TempPackage& package, const fs::path& file, const char* share)
      : ready_(package / "holder.ready"), release_(package / "holder.release") {
    const fs::path helper = fs::path(GLIMWICK_TEST_HELPERS_DIR) / "hold_file.exe";
    std::u16string line = platform::quote(platform::utf16_from_path(helper));
    for (const fs::path& argument : {file, fs::path(share), ready_, release_}) {
      line += u" " + platform::quote(platform::utf16_from_path(argument));
    }
    std::wstring command = wide(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      ADD_FAILURE() << "cannot start the holder: " << GetLastError();
      return;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(ready_) && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
    if (!fs::exists(ready_)) ADD_FAILURE() << "the holder never held the file";
  }
  ~HeldElsewhere() { let_go(); }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  void let_go() {
    if (!process_) return;
    std::ofstream(release_) << "";
    if (WaitForSingleObject(process_, 30'000) != WAIT_OBJECT_0) ADD_FAILURE() << "the holder never let go";
    CloseHandle(process_);
    process_ = nullptr;
    fs::remove(ready_);
    fs::remove(release_);
  }

 private:
  fs::path ready_, release_;
  HANDLE process_ = nullptr;
};

// A later frame's sync: past any held store's next try.
void a_while_later(Ini& ini) {
  static std::int64_t clock_ns = 0;
  clock_ns = std::max(clock_ns, monotonic_ns()) + 2'000'000'000;
  ini.sync(clock_ns);
}

// Another program holds the file: with no sharing at all from before the launcher starts (the
// store cannot read it, so it never writes over it either), or reading it while a change is
// saved, whatever it shares. Windows refuses to replace a file held open (a rename with POSIX
// semantics only while the holder does not share deleting; Wine, which has no such rename, even
// when it does), and a file written in place under a reader could be read cut short. Either way
// the change is kept, the file stays as it was, and the change goes on top of it once it is let
// go.
TEST(FileReplacement, AFileAnotherProgramHoldsTakesTheChangeOnceItIsLetGo) {
  const struct {
    const char* share;
    bool held_at_start;
    bool shares_deleting;
  } cases[] = {{"none", true, false}, {"read", false, false}, {"read-write", false, false}, {"all", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    TempPackage package;
    package.write("out/kavri.ini", "k=1\r\nmine=1\r\n");
    const fs::path file = package / "out" / "kavri.ini";
    fs::last_write_time(file, fs::file_time_type::clock::now() - 10s);
    // A rename with POSIX semantics replaces a file whose holder shares deleting: the change is
    // saved at once, and the holder reads on in the version it opened.
    const bool saved_at_once = c.shares_deleting && held_renames_offered(package / "out");
    Ini ini(file);
    if (!c.held_at_start) ini.load();
    {
      const HeldElsewhere held(package, file, c.share);
      if (c.held_at_start) {
        ini.load();
        EXPECT_TRUE(ini.unreadable());
      }
      ini.set("k", "2");
      EXPECT_EQ(ini.str("k", ""), "2");
      a_while_later(ini);
      EXPECT_EQ(ini.held(), !saved_at_once);
    }
    if (saved_at_once) {
      EXPECT_EQ(package.read("out/kavri.ini"), "k=2\r\nmine=1\r\n");
      continue;
    }
    EXPECT_EQ(package.read("out/kavri.ini"), "k=1\r\nmine=1\r\n");
    a_while_later(ini);
    EXPECT_FALSE(ini.held());
    EXPECT_EQ(package.read("out/kavri.ini"), "k=2\r\nmine=1\r\n");
    EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
  }
}

// A save renames over a file it holds open, with POSIX semantics, where the system offers that
// (Windows 10 1607 and later); where the system refuses it as not offered (Wine 8 does), the save
// renames the plain way after a look of its own. A refusal for any other reason (another program
// holds the file, the disk) is the save's answer, as a plain rename's would be: the save never
// goes round it the plain way.
TEST(FileReplacement, TheHeldRenameGivesWayToThePlainOneOnlyWhereTheSystemDoesNotOfferIt) {
  const struct {
    const char* name;
    DWORD refusal;  // 0: as the system answers
    bool not_offered;
  } cases[] = {
      {"as the system answers", 0, false},
      {"invalid parameter", ERROR_INVALID_PARAMETER, true},
      {"invalid function", ERROR_INVALID_FUNCTION, true},
      {"not supported", ERROR_NOT_SUPPORTED, true},
      {"call not implemented", ERROR_CALL_NOT_IMPLEMENTED, true},
      {"access denied", ERROR_ACCESS_DENIED, false},
      {"sharing violation", ERROR_SHARING_VIOLATION, false},
      {"disk full", ERROR_DISK_FULL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refusal != 0) EXPECT_EQ(platform::held_rename_not_offered(c.refusal), c.not_offered);
    TempPackage package;
    package.write("out/kavri.ini", "old=1\r\n");
    const fs::path file = package / "out" / "kavri.ini";
    const bool held_offered = held_renames_offered(package / "out");
    platform::ReplaceBase base;
    base.stamp = platform::file_stamp(file);
    ASSERT_TRUE(base.stamp);
    int looks = 0, held_looks = 0;  // looks at the target; those made through a hold
    platform::set_replace_seam(
        [&](platform::ReplaceStep step) { ++(step == platform::ReplaceStep::before_check ? looks : held_looks); });
    platform::refuse_held_renames(c.refusal);
    platform::FileTrouble why = platform::FileTrouble::none;
    const platform::Replaced replaced = platform::replace_file_over(file, "new=2\r\n", base, nullptr, &why);
    platform::refuse_held_renames(0);
    platform::set_replace_seam({});
    EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\n");
    if (c.refusal == 0) {
      EXPECT_EQ(replaced, platform::Replaced::done);
      EXPECT_EQ(package.read("out/kavri.ini"), "new=2\r\n");
      EXPECT_EQ(held_looks, 1);
      EXPECT_EQ(looks, held_offered ? 1 : 2) << (held_offered ? "held" : "plain, after the held one was refused");
    } else if (c.not_offered) {
      EXPECT_EQ(replaced, platform::Replaced::done);
      EXPECT_EQ(package.read("out/kavri.ini"), "new=2\r\n");
      EXPECT_EQ(held_looks, 1);
      EXPECT_EQ(looks, 2) << "the held rename, then the plain one";
    } else {
      EXPECT_EQ(replaced, platform::Replaced::failed);
      EXPECT_NE(why, platform::FileTrouble::none);
      EXPECT_EQ(package.read("out/kavri.ini"), "old=1\r\n");
      EXPECT_GE(held_looks, 1);
      EXPECT_EQ(looks, held_looks) << "never the plain way";
    }
  }
}

// Whatever lies at a settings file's name, reading it never waits and never reads much.
TEST(SettingsFileReading, DevicesPipesDirectoriesAndHugeFilesAreNotRead) {
  TempPackage package;
  fs::create_directories(package / "a-directory");
  package.write("huge.ini", "k=1\r\n");
  fs::resize_file(package / "huge.ini", platform::kMaxSettingsFileBytes + 1);
  const std::wstring pipe_name = L"\\\\.\\pipe\\glimwick-settings-" + std::to_wstring(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const struct {
    const char* what;
    fs::path path;
    platform::ReadResult expected;
  } cases[] = {
      {"a directory", package / "a-directory", platform::ReadResult::unreadable},
      {"the null device", L"NUL", platform::ReadResult::unreadable},
      {"a named pipe nobody writes to", pipe_name, platform::ReadResult::unreadable},
      {"a file past the size limit", package / "huge.ini", platform::ReadResult::unreadable},
      {"nothing", package / "missing.ini", platform::ReadResult::missing},
  };
  for (const auto& c : cases) {
    std::string bytes = "untouched";
    EXPECT_EQ(platform::read_settings_file(c.path, bytes), c.expected) << c.what;
    EXPECT_EQ(bytes, "") << c.what;
  }
  CloseHandle(pipe);
}

// Makes `link` a junction (a directory mount point) to the absolute directory `target`.
bool make_junction(const fs::path& link, const fs::path& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target.wstring();
  const std::wstring print = target.wstring();
  const size_t names_bytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  std::vector<BYTE> buffer(8 + 8 + names_bytes);
  auto put16 = [&](size_t at, size_t value) {
    const WORD word = static_cast<WORD>(value);
    std::memcpy(&buffer[at], &word, sizeof word);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(&buffer[0], &tag, sizeof tag);
  put16(4, 8 + names_bytes);                             // reparse data length
  put16(8, 0);                                           // substitute name offset
  put16(10, substitute.size() * sizeof(wchar_t));        // and length
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));  // print name offset
  put16(14, print.size() * sizeof(wchar_t));             // and length
  std::memcpy(&buffer[16], substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(&buffer[16 + (substitute.size() + 1) * sizeof(wchar_t)], print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  HANDLE dir = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD returned = 0;
  const bool made =
      dir != INVALID_HANDLE_VALUE && DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                                     static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
  if (made && platform::entry_kind(link) == platform::EntryKind::link) return true;
  RemoveDirectoryW(link.c_str());  // left a plain directory
  return false;
}

// The Unix path of `path` when running under Wine; empty on Windows itself.
std::string unix_path_of(const fs::path& path) {
  using UnixFileName = char*(__cdecl*)(LPCWSTR);
  const auto unix_file_name =
      reinterpret_cast<UnixFileName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!unix_file_name) return {};
  char* name = unix_file_name(path.c_str());
  if (!name) return {};
  std::string unix_path(name);
  HeapFree(GetProcessHeap(), 0, name);
  return unix_path;
}

// Under Wine: runs `script` with the Unix shell in the Unix directory of `dir`, and waits for
// it to end (Wine's handle on a Unix program tells nothing of its end: a marker file does).
bool run_unix_shell(const fs::path& dir, const std::string& script) {
  const std::string unix_dir = unix_path_of(dir);
  if (unix_dir.empty()) return false;
  const fs::path done = dir / "shell-done";
  std::wstring command =
      L"Z:\\bin\\sh -c \"cd '" + wide(widen(unix_dir)) + L"' && " + wide(widen(script)) + L" && touch shell-done\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(done) && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(10ms);
  std::error_code ec;
  return fs::remove(done, ec);
}

// Wine 8 makes no Windows links (its CreateSymbolicLinkW does nothing and it has no junctions),
// but shows the Unix links below its drives: a link to a directory as a reparse point, a link
// to a file as a plain file. Wine also runs Unix programs, so ln makes one.
bool make_unix_symlink(const fs::path& link, const fs::path& target) {
  const std::string unix_target = unix_path_of(target);
  const std::string name = platform::utf8_from_path(link.filename());
  return !unix_target.empty() && run_unix_shell(link.parent_path(), "ln -s '" + unix_target + "' '" + name + "'");
}

enum class LinkMade { none, windows, unix };

// Symbolic links need a privilege or developer mode on Windows, so each is checked once made.
LinkMade make_symlink(const fs::path& link, const fs::path& target, bool directory) {
  const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) &&
      platform::entry_kind(link) == platform::EntryKind::link) {
    return LinkMade::windows;
  }
  std::error_code ec;
  fs::remove(link, ec);  // whatever a stand-in call left
  return make_unix_symlink(link, target) ? LinkMade::unix : LinkMade::none;
}

TEST(FileReplacement, ASettingsFileThatIsASymbolicLinkStaysALink) {
  TempPackage package;
  package.write("real/kavri.ini", "k=1\r\n");
  fs::create_directories(package / "out");
  const fs::path file = package / "out" / "kavri.ini";
  const LinkMade made = make_symlink(file, package / "real" / "kavri.ini", false);
  if (made == LinkMade::none) GTEST_SKIP() << "no symbolic link can be made here";
  Ini ini(file);
  ini.load();
  EXPECT_EQ(ini.str("k", ""), "1");
  ini.set("k", "2");
  EXPECT_EQ(package.read("real/kavri.ini"), "k=2\r\n");
  EXPECT_EQ(platform::entry_kind(file), platform::EntryKind::link) << "the link was replaced by a plain file";
  EXPECT_EQ(package.listing(), "launcher\nlauncher/DejaVuSans.ttf\nout\nout/kavri.ini\nreal\nreal/kavri.ini\n");
}

// Under Wine: a loop of Unix links at the settings file's name. No name on the way is the
// settings file, and none is replaced by one; the change is kept.
TEST(FileReplacement, ALoopOfLinksIsNeverReplaced) {
  TempPackage package;
  fs::create_directories(package / "out");
  const fs::path file = package / "out" / "kavri.ini", other = package / "out" / "other.ini";
  if (!run_unix_shell(package / "out", "ln -s other.ini kavri.ini && ln -s kavri.ini other.ini")) {
    GTEST_SKIP() << "not under Wine: Windows makes no such loop without a privilege";
  }
  Ini ini(file);
  ini.load();
  EXPECT_TRUE(ini.unreadable());
  ini.set("k", "2");
  a_while_later(ini);
  EXPECT_TRUE(ini.held());
  EXPECT_EQ(ini.str("k", ""), "2");
  for (const fs::path& link : {file, other}) {
    EXPECT_NE(platform::entry_kind(link), platform::EntryKind::file) << "a link was replaced by a file";
  }
  EXPECT_FALSE(package.exists("out/kavri.ini.glimwick-new"));
  EXPECT_TRUE(run_unix_shell(package / "out", "rm kavri.ini other.ini"));  // a loop the package cannot remove
}

TEST(ShaderCache, LinksAndJunctionsInsideNeverLeadTheClearingOutOfTheCache) {
  TempPackage package;
  const fs::path cache = package / "out" / "QPRD40917" / "user" / "gpu" / "cache";
  package.write("elsewhere/keep.bin", "outside");
  package.write("elsewhere/sub/deep.bin", "outside");
  package.write(cache / "a.bin", "shader");
  package.write(cache / "sub" / "b.bin", "shader");
  const struct {
    const char* what;
    fs::path link;
    LinkMade made;
  } links[] = {
      {"junction", cache / "junction",
       make_junction(cache / "junction", package / "elsewhere") ? LinkMade::windows : LinkMade::none},
      {"directory link", cache / "dir-link", make_symlink(cache / "dir-link", package / "elsewhere", true)},
      {"file link", cache / "file-link", make_symlink(cache / "file-link", package / "elsewhere" / "keep.bin", false)},
      {"link deeper down", cache / "sub" / "nested-link",
       make_symlink(cache / "sub" / "nested-link", package / "elsewhere", true)},
  };
  // a.bin and sub/b.bin, sub itself unless a link Wine cannot remove stays in it, and each
  // Windows link.
  std::uintmax_t expected = 2 + (links[3].made != LinkMade::unix), stuck = 0;
  for (const auto& link : links) {
    expected += link.made == LinkMade::windows;
    if (link.made == LinkMade::none) std::cout << "not tested here: a " << link.what << " could not be made\n";
    // Wine cannot remove a Unix link from a Windows program without removing what it leads to;
    // such a link is what stays, and says so.
    if (link.made == LinkMade::unix) std::cout << "under Wine: the Unix " << link.what << " stays in the cache\n";
    stuck += link.made == LinkMade::unix;
  }
  const Emptying emptying = empty_directory(cache);
  EXPECT_TRUE(emptying.readable);
  EXPECT_EQ(emptying.removed, expected) << package.listing();
  EXPECT_EQ(emptying.stuck, stuck) << package.listing();
  EXPECT_EQ(package.read("elsewhere/keep.bin"), "outside");
  EXPECT_EQ(package.read("elsewhere/sub/deep.bin"), "outside");
  EXPECT_FALSE(package.exists(cache / "a.bin"));
  EXPECT_FALSE(package.exists(cache / "sub" / "b.bin"));
  for (const auto& link : links) {
    if (link.made == LinkMade::windows) EXPECT_FALSE(package.exists(link.link)) << link.what;
  }
}

// A read-only file resists deletion on Windows: it stays, and the message says how many did.
TEST(ShaderCache, ReadOnlyEntriesStayAndAreCounted) {
  TempPackage package;
  const fs::path cache = package / "cache";
  package.write(cache / "loose.bin", "shader");
  package.write(cache / "pinned.bin", "held");
  package.write(cache / "sub" / "pinned.bin", "held");
  for (const fs::path& pinned : {cache / "pinned.bin", cache / "sub" / "pinned.bin"}) {
    ASSERT_TRUE(SetFileAttributesW(pinned.c_str(), FILE_ATTRIBUTE_READONLY));
  }
  const Emptying emptying = empty_directory(cache);
  for (const fs::path& pinned : {cache / "pinned.bin", cache / "sub" / "pinned.bin"}) {
    SetFileAttributesW(pinned.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(package.read(pinned), "held");
  }
  EXPECT_FALSE(package.exists(cache / "loose.bin"));
  EXPECT_TRUE(emptying.readable);
  EXPECT_EQ(emptying.removed, 1u);
  EXPECT_EQ(emptying.stuck, 2u);
  EXPECT_EQ(shader_cache_message(emptying), "Not fully cleared: 2 items could not be removed.");

  // A file where the cache should be cannot be read as one, and is left alone.
  package.write("not-a-cache", "a file");
  EXPECT_EQ(shader_cache_message(empty_directory(package / "not-a-cache")), "The shader cache could not be read.");
  EXPECT_EQ(package.read("not-a-cache"), "a file");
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
constexpr const char* kForeignName =
    " P\xC3\xA4"
    "ck \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";

// Frames (without the 16 ms sleep) until the child is found ended; false after a time limit.
bool frames_until_idle(GuiHarness& gui) {
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (gui.state().run.child) {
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
  EXPECT_EQ(std::string(gui.state().folder.game_folder.data()), game_utf8);
  EXPECT_TRUE(gui.shows("Game folder found.")) << gui.texts();
  EXPECT_EQ(gui.state().run.keys_found, 2);
  EXPECT_EQ(gui.state().stores.game_settings.num("display_mode", 7), 0);

  gui.click("PLAY");
  ASSERT_TRUE(gui.state().run.child) << status_of(gui.state().run);
  ASSERT_TRUE(frames_until_idle(gui));

  const auto record = fake_record(package);
  ASSERT_TRUE(record);
  EXPECT_EQ(fs::path(platform::path_from_utf8(record->cwd)), package.root());
  ASSERT_EQ(record->args.size(), 3u);
  EXPECT_EQ(platform::path_from_utf8(record->args[0]), launch_script_path(package.root()));
  EXPECT_EQ(record->args[2], game_utf8);
  EXPECT_EQ(record->env.at("KAVRI_FSR4_DIR"), platform::utf8_from_path(package / "fsr4_shaders"));

  // The log lies in the package's own log directory and begins with the header.
  ASSERT_FALSE(gui.state().run.log_path.empty());
  EXPECT_EQ(gui.state().run.log_path.parent_path(), package / "out" / "QPRD40917" / "user" / "log");
  EXPECT_EQ(bytes_of(gui.state().run.log_path).rfind("Glimwick launcher log\nCommand: ", 0), 0u);
  // The run's line follows its end once the disk worker has looked at the log.
  ASSERT_TRUE(gui.frames_until([&] { return !status_of(gui.state().run).empty(); }));
  EXPECT_EQ(status_of(gui.state().run),
            "The game closed unexpectedly (exit code 0x00000001). Details were saved to the log file.");

  // Settings changes land in the package's own files, with the platform's line ends.
  gui.state().stores.game_settings.set("display_mode", "1");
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
  state.paths = derive_paths(package.root());
  state.stores.game_settings = Ini(game_settings_file(state.paths));
  std::memcpy(state.folder.game_folder.data(), folder.data(), folder.size());
  play(state, kGameRun);
  ASSERT_TRUE(state.run.child) << status_of(state.run);
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (state.run.child && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
    end_of_run(state);
  }
  ASSERT_FALSE(state.run.child);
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
  ASSERT_NE(gui.state().win.faces.regular, nullptr);
  ASSERT_NE(gui.state().win.faces.bold, nullptr);
  EXPECT_NE(gui.state().win.faces.large, nullptr);
  EXPECT_STREQ(gui.state().win.faces.regular->Sources[0]->Name, "segoeui.ttf");
  EXPECT_STREQ(gui.state().win.faces.bold->Sources[0]->Name, "segoeuib.ttf");
}

}  // namespace
