// Stands in for the package's script interpreter in the runner tests. Placed as the
// interpreter of a temporary package, it reads "fake_python.cfg" beside itself, writes what it
// was given to "fake_python.record" beside itself, prints a few lines to both output streams,
// and exits with the code it was told.
//
// Configuration, one directive a line:
//   exit N        exit with N (default 0)
//   wait FILE     before exiting, wait (up to a minute) until FILE exists
//   signal S      end by raising signal S instead of exiting (POSIX)
//   print FILE    write FILE's bytes, unchanged, to standard output instead of the usual lines
//
// Record, one entry a line, every value in hexadecimal bytes so that any byte survives:
//   arg <hex>     each argument after the program, in order (UTF-8 on Windows)
//   cwd <hex>     the working directory
//   env <hex>     each NAME=value of the environment
//   stdin null|other
//   done
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

namespace fs = std::filesystem;

// Paths in the configuration are UTF-8; on Windows the narrow file functions would read them
// in the ANSI code page instead.
fs::path path_from_utf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

struct Facts {
  fs::path program;               // argv[0], as the system gave it
  std::vector<std::string> args;  // argv[0] first
  std::string cwd;
  std::vector<std::string> env;
  bool stdin_is_null = false;
};

#ifdef _WIN32
std::string utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

Facts gather(int argc, wchar_t** argv) {
  Facts facts;
  if (argc > 0) facts.program = fs::path(argv[0]);
  for (int i = 0; i < argc; ++i) facts.args.push_back(utf8(argv[i]));
  wchar_t cwd[32768] = {};
  GetCurrentDirectoryW(32768, cwd);
  facts.cwd = utf8(cwd);
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) facts.env.push_back(utf8(entry));
    FreeEnvironmentStringsW(block);
  }
  // The null device is a character device without a console mode.
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  facts.stdin_is_null =
      input && input != INVALID_HANDLE_VALUE && GetFileType(input) == FILE_TYPE_CHAR && !GetConsoleMode(input, &mode);
  return facts;
}
#else
Facts gather(int argc, char** argv) {
  Facts facts;
  if (argc > 0) facts.program = fs::path(argv[0]);
  for (int i = 0; i < argc; ++i) facts.args.push_back(argv[i]);
  std::vector<char> cwd(1 << 16);
  if (getcwd(cwd.data(), cwd.size())) facts.cwd = cwd.data();
  for (char** entry = environ; *entry; ++entry) facts.env.push_back(*entry);
  struct stat input {
  }, null_device{};
  facts.stdin_is_null = fstat(STDIN_FILENO, &input) == 0 && stat("/dev/null", &null_device) == 0 &&
                        S_ISCHR(input.st_mode) && input.st_rdev == null_device.st_rdev;
  return facts;
}
#endif

void print_bytes(const fs::path& file) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, no CR before each LF
#endif
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

int run(const Facts& facts) {
  const fs::path dir = facts.program.parent_path();

  int exit_code = 0, signal_number = 0;
  std::string wait_for, print_file;
  std::ifstream config(dir / "fake_python.cfg");
  for (std::string line; std::getline(config, line);) {
    std::istringstream words(line);
    std::string directive;
    words >> directive;
    if (directive == "exit") words >> exit_code;
    if (directive == "signal") words >> signal_number;
    if (directive == "wait") std::getline(words >> std::ws, wait_for);
    if (directive == "print") std::getline(words >> std::ws, print_file);
  }

  {
    std::ofstream record(dir / "fake_python.record.part", std::ios::binary | std::ios::trunc);
    for (size_t i = 1; i < facts.args.size(); ++i) record << "arg " << hex(facts.args[i]) << "\n";
    record << "cwd " << hex(facts.cwd) << "\n";
    for (const std::string& entry : facts.env) record << "env " << hex(entry) << "\n";
    record << "stdin " << (facts.stdin_is_null ? "null" : "other") << "\n";
    record << "done\n";
  }
  // Appear whole or not at all, so a test that sees the record can read it.
  std::error_code ec;
  fs::rename(dir / "fake_python.record.part", dir / "fake_python.record", ec);

  if (print_file.empty()) {
    std::fputs("fake python: out 1\n", stdout);
    std::fflush(stdout);
    std::fputs("fake python: err 1\n", stderr);
    std::fflush(stderr);
    std::fputs("fake python: out 2\n", stdout);
    std::fflush(stdout);
  } else {
    print_bytes(path_from_utf8(print_file));
  }

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!wait_for.empty() && !file_exists(path_from_utf8(wait_for)) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (signal_number != 0) std::raise(signal_number);
  return exit_code;
}

}  // namespace

#ifdef _WIN32
// Wide entry point: the C runtime splits the command line into these arguments.
int wmain(int argc, wchar_t** argv) { return run(gather(argc, argv)); }
#else
int main(int argc, char** argv) { return run(gather(argc, argv)); }
#endif
