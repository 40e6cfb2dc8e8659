// Handing folders and files to the desktop: the URL the opener gets, and the replaceable openers.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Only non-Windows builds run this test. Every byte outside the unreserved set, and outside the
// slashes, is percent-encoded with uppercase hex: spaces, '#', '?', '=', '%', shell characters,
// backslash, newline, and each UTF-8 byte of a non-ASCII letter on its own. Dash, tilde,
// underscore and dot stay as written.
TEST(FileUrl, NamesExactlyTheFolderWhateverItsName) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/home/u/out/QPRD40917/user/log", "file:///home/u/out/QPRD40917/user/log"},
      {"/a b/c", "file:///a%20b/c"},
      {"/x#y/z?q=1", "file:///x%23y/z%3Fq%3D1"},
      {"/100%/done", "file:///100%25/done"},
      {"/semi;colon/'quote\"/$HOME/`cmd`", "file:///semi%3Bcolon/%27quote%22/%24HOME/%60cmd%60"},
      {"/back\\slash", "file:///back%5Cslash"},
      {"/-dash/~tilde_under.dot", "file:///-dash/~tilde_under.dot"},
      {"/caf\xc3\xa9", "file:///caf%C3%A9"},
      {"/line\nbreak", "file:///line%0Abreak"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::file_url(fs::path(c.path)), c.url) << c.path;
}
#endif

// Filled only by record_open. It is cleared at the start of each opener's pass, so the size check
// sees just that pass's two calls.
std::vector<fs::path> g_opened;
void record_open(const fs::path& path) { g_opened.push_back(path); }

// Folders and files take the same road: each to its own replaceable opener, as an absolute path.
TEST(Open, FoldersAndFilesGoToTheirInstalledOpenerAsAbsolutePaths) {
  const struct {
    const char* what;
    // Installs the given opener and writes the one it replaced through `previous`. This lets one
    // loop drive both the folder and the file setters.
    void (*set)(void (*)(const fs::path&), void (**previous)(const fs::path&));
    void (*open)(const fs::path&);
    void (*native)(const fs::path&);
  } openers[] = {
      {"folder", [](auto opener, auto previous) { *previous = platform::set_folder_opener(opener); },
       &platform::open_folder, &platform::open_folder_natively},
      {"file", [](auto opener, auto previous) { *previous = platform::set_file_opener(opener); }, &platform::open_file,
       &platform::open_file_natively},
  };
  for (const auto& o : openers) {
    SCOPED_TRACE(o.what);
    g_opened.clear();
    void (*desktop)(const fs::path&) = nullptr;
    o.set(&record_open, &desktop);
    // With nothing installed yet, the replaced opener is the desktop's native one.
    EXPECT_EQ(desktop, o.native);

    const fs::path absolute = fs::temp_directory_path() / "some folder" / "Glimwick-20240101-000000.log";
    o.open(absolute);
    // A relative path reaches the opener already made absolute against the current directory.
    o.open(fs::path("relative") / "log");

    void (*replaced)(const fs::path&) = nullptr;
    // Uninstalling before the ASSERT below means a failed size check cannot leave record_open
    // installed.
    o.set(nullptr, &replaced);
    EXPECT_EQ(replaced, &record_open);
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0], absolute);
    EXPECT_TRUE(g_opened[1].is_absolute()) << g_opened[1];
    EXPECT_EQ(g_opened[1], fs::current_path() / "relative" / "log");

    // Null put the desktop's opener back.
    o.set(&record_open, &replaced);
    EXPECT_EQ(replaced, o.native);
    // Leaves the native opener in place for any later test.
    o.set(nullptr, &replaced);
  }
}

}  // namespace
