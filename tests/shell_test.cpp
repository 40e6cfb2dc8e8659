// Handing folders to the desktop: the URL the opener gets, and the replaceable opener itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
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

std::vector<fs::path> g_opened;
void record_open(const fs::path& folder) { g_opened.push_back(folder); }

TEST(OpenFolder, GoesToTheInstalledOpenerAsAnAbsolutePath) {
  g_opened.clear();
  const platform::FolderOpener desktop = platform::set_folder_opener(&record_open);
  EXPECT_EQ(desktop, &platform::open_folder_natively);

  const fs::path absolute = fs::temp_directory_path() / "some folder";
  platform::open_folder(absolute);
  platform::open_folder(fs::path("relative") / "log");

  EXPECT_EQ(platform::set_folder_opener(nullptr), &record_open);
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[0], absolute);
  EXPECT_TRUE(g_opened[1].is_absolute()) << g_opened[1];
  EXPECT_EQ(g_opened[1], fs::current_path() / "relative" / "log");

  // Null put the desktop's opener back.
  EXPECT_EQ(platform::set_folder_opener(&record_open), &platform::open_folder_natively);
  platform::set_folder_opener(nullptr);
}

}  // namespace
