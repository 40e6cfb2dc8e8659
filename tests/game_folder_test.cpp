// The game folder's model: the folder dialog's hand-over to the frame loop, the check that a
// folder is the game's, and how the "Did you mean" line names a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "models/folder/folder_check.h"
#include "models/folder/folder_picker.h"
#include "models/folder/game_folder.h"
#include "models/folder/meant_folder.h"
#include "models/run/run_state.h"
#include "platform/platform.h"
#include "screens/launcher/launcher_screen.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

// A null list stands for an error and a list holding only nullptr stands for a cancel; otherwise
// only the first path counts. Every case must end with done set.
TEST(FolderCallback, TakesTheFirstPathOrNothingAndTellsAFailureFromACancel) {
  struct Case {
    const char* name;
    std::optional<std::vector<const char*>> list;
    std::string expected;
    bool failed;
  };
  const Case cases[] = {
      {"error", std::nullopt, "", true},
      {"cancel", std::vector<const char*>{nullptr}, "", false},
      {"one", std::vector<const char*>{"/a b/c", nullptr}, "/a b/c", false},
      {"several", std::vector<const char*>{"/first", "/second", nullptr}, "/first", false},
  };
  for (const Case& c : cases) {
    FolderPicker picker;
    // The path and the flag are preset to values opposite to the expected ones, so each field
    // passes only if the callback itself writes it.
    picker.path = "stale";
    picker.failed = !c.failed;
    folder_cb(&picker, c.list ? c.list->data() : nullptr, 0);
    EXPECT_TRUE(picker.done) << c.name;
    EXPECT_EQ(picker.path, c.expected) << c.name;
    EXPECT_EQ(picker.failed, c.failed) << c.name;
  }
}

// An answer is taken only while the dialog is marked open. Taking it copies at most
// kGameFolderBytes - 1 bytes, which leaves room for the terminator, and clears both open and done.
// Without done, the dialog stays open.
TEST(FolderCallback, HandOverCutsLongPathsAndNeedsTheDialogOpen) {
  GameFolder folder;
  RunState run;
  const std::string long_path = "/" + std::string(5000, 'p');
  const char* list[] = {long_path.c_str(), nullptr};

  folder_cb(&folder.picker, list, 0);
  take_folder_answer(folder, run);  // no dialog was asked for: nothing is taken
  EXPECT_EQ(folder.game_folder[0], '\0');

  folder.picker.open = true;
  take_folder_answer(folder, run);
  EXPECT_EQ(std::string(folder.game_folder.data()), long_path.substr(0, kGameFolderBytes - 1));
  EXPECT_FALSE(folder.picker.open);
  EXPECT_FALSE(folder.picker.done);

  folder.picker.open = true;  // waiting, no answer yet
  take_folder_answer(folder, run);
  EXPECT_TRUE(folder.picker.open);
}

// A folder counts only if sce_sys/param.sfo inside it is a regular file, so a directory of that
// name fails. A trailing slash is accepted; an empty path, invalid UTF-8 bytes or a 5000-byte name
// are not.
TEST(FolderFound, NeedsParamSfoAsARegularFile) {
  TempPackage pkg;
  pkg.write("g/sce_sys/param.sfo", "sfo");
  fs::create_directories(pkg / "d" / "sce_sys" / "param.sfo");
  EXPECT_TRUE(folder_found(platform::utf8_from_path(pkg / "g")));
  EXPECT_TRUE(folder_found(platform::utf8_from_path(pkg / "g") + "/"));
  EXPECT_FALSE(folder_found(platform::utf8_from_path(pkg / "d")));
  EXPECT_FALSE(folder_found(""));
  EXPECT_FALSE(folder_found("\xFF\xFE\xC3"));
  EXPECT_FALSE(folder_found(std::string(5000, 'z')));
}

// A path deeper than two names shows as an ellipsis followed by its last two names, joined by the
// platform's preferred separator. A path of two names or fewer is shown whole.
TEST(MeantFolder, IsNamedByItsLastTwoNames) {
  const fs::path ellipsis(u8"\u2026");
  const fs::path deep = fs::path("top") / "Downloads" / "Kavri" / "QPRD40917-app";
  EXPECT_EQ(short_folder_name(deep), platform::utf8_from_path((ellipsis / "Kavri" / "QPRD40917-app").make_preferred()));
  EXPECT_EQ(short_folder_name(fs::path("Kavri") / "app"),
            platform::utf8_from_path((fs::path("Kavri") / "app").make_preferred()));
  EXPECT_EQ(short_folder_name(fs::path("app")), "app");
}

}  // namespace
