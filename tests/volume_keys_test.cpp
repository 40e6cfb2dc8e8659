// Counting volume-key folders over the runtime's and the package's DLC directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models/run/volume_keys.h"
#include "temp_package.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// These are the two places installed_keys looks under the package root, one for the runtime and
// one for the package; a volume-key folder is a direct child of either that holds
// sce_sys/param.sfo.
const fs::path kRuntimeDlc = fs::path("out") / "QPRD40917" / "player-content" / "dlc";
const fs::path kPackageDlc = fs::path("dlc") / "QPRD40917";

// A volume-key folder: the folder and its sce_sys/param.sfo.
void key_folder(const TempPackage& pkg, const fs::path& dlc_dir, const std::string& name) {
  pkg.write(dlc_dir / name / "sce_sys" / "param.sfo", "sfo");
}

// A package layout: make builds it in an empty package, and expected is the count installed_keys
// must return for it.
struct Layout {
  const char* name;
  void (*make)(const TempPackage&);
  int expected;
};

const Layout kLayouts[] = {
    {"neither directory", [](const TempPackage&) {}, 0},
    {"empty directories",
     [](const TempPackage& p) {
       fs::create_directories(p / kRuntimeDlc);
       fs::create_directories(p / kPackageDlc);
     },
     0},
    {"two in the package, one in the runtime",
     [](const TempPackage& p) {
       key_folder(p, kPackageDlc, "A");
       key_folder(p, kPackageDlc, "B");
       key_folder(p, kRuntimeDlc, "C");
     },
     3},
    {"one in each",
     [](const TempPackage& p) {
       key_folder(p, kPackageDlc, "A");
       key_folder(p, kRuntimeDlc, "B");
     },
     2},
    {"the same folder in both counts twice",
     [](const TempPackage& p) {
       // The two directories are counted separately, not merged by folder name, so one name in
       // both counts twice.
       key_folder(p, kPackageDlc, "A");
       key_folder(p, kRuntimeDlc, "A");
     },
     2},
    {"param.sfo that is a directory",
     [](const TempPackage& p) { fs::create_directories(p / kPackageDlc / "A" / "sce_sys" / "param.sfo"); }, 0},
    {"sce_sys one level too deep",
     [](const TempPackage& p) { p.write(kPackageDlc / "A" / "B" / "sce_sys" / "param.sfo", "sfo"); }, 0},
    {"a folder without param.sfo",
     [](const TempPackage& p) { p.write(kPackageDlc / "A" / "sce_sys" / "other.sfo", "sfo"); }, 0},
    {"sce_sys directly in the DLC directory",
     [](const TempPackage& p) { p.write(kPackageDlc / "sce_sys" / "param.sfo", "sfo"); }, 0},
    {"plain files only",
     [](const TempPackage& p) {
       // Three hundred plain files in the runtime directory add nothing; only the package's one
       // folder counts.
       for (int i = 0; i < 300; ++i) p.write(kRuntimeDlc / ("file" + std::to_string(i)), "x");
       key_folder(p, kPackageDlc, "A");
     },
     1},
    {"a DLC directory that is a file",
     [](const TempPackage& p) {
       // A package DLC path that is a regular file is passed over, while the runtime directory is
       // still counted.
       p.write(kPackageDlc, "not a directory");
       key_folder(p, kRuntimeDlc, "A");
     },
     1},
    {"the wrong title",
     [](const TempPackage& p) {
       // Folders under another title's directories are not counted, even with the same layout.
       key_folder(p, fs::path("dlc") / "QPRD00000", "A");
       key_folder(p, fs::path("out") / "QPRD00000" / "player-content" / "dlc", "B");
     },
     0},
};

TEST(InstalledKeys, CountsFoldersHoldingParamSfo) {
  for (const Layout& layout : kLayouts) {
    // Each layout gets a fresh package, so no layout's files carry over into the next count.
    TempPackage pkg;
    layout.make(pkg);
    EXPECT_EQ(installed_keys(pkg.root()), layout.expected) << layout.name;
  }
}

#ifndef _WIN32
TEST(InstalledKeys, FollowsLinksAndSkipsBrokenOnes) {
  TempPackage pkg;
  key_folder(pkg, "elsewhere", "K");
  pkg.write("elsewhere/plain", "x");
  fs::create_directories(pkg / kPackageDlc);
  fs::create_directories(pkg / kRuntimeDlc);
  // The link to K counts as a folder, but the broken link and the link to a plain file count for
  // nothing.
  fs::create_directory_symlink(pkg / "elsewhere" / "K", pkg / kPackageDlc / "linked");
  fs::create_symlink(pkg / "nowhere", pkg / kPackageDlc / "broken");
  fs::create_symlink(pkg / "elsewhere" / "plain", pkg / kRuntimeDlc / "file-link");
  // A param.sfo that is itself a link to a regular file counts as well.
  pkg.write("elsewhere/real.sfo", "sfo");
  fs::create_directories(pkg / kRuntimeDlc / "L" / "sce_sys");
  fs::create_symlink(pkg / "elsewhere" / "real.sfo", pkg / kRuntimeDlc / "L" / "sce_sys" / "param.sfo");
  // A loop of links neither counts nor hangs.
  fs::create_directory_symlink(pkg / kRuntimeDlc / "loop", pkg / kRuntimeDlc / "loop");

  // The two counted are the directory link to K and L, whose param.sfo is a link to a regular
  // file; the self-link counts for nothing and ends the walk.
  EXPECT_EQ(installed_keys(pkg.root()), 2);
}

TEST(InstalledKeys, UnreadableFoldersCountAsAbsent) {
  // Root can still read the folders whose permissions are removed below, so there the expected
  // count of 1 would not hold.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempPackage pkg;
  key_folder(pkg, kPackageDlc, "A");
  key_folder(pkg, kPackageDlc, "B");
  key_folder(pkg, kRuntimeDlc, "C");
  fs::permissions(pkg / kPackageDlc / "B", fs::perms::none);  // its param.sfo cannot be seen
  fs::permissions(pkg / kRuntimeDlc, fs::perms::none);        // cannot be listed
  // Only A counts: B's param.sfo cannot be reached and the runtime directory cannot be listed, and
  // neither stops the count.
  EXPECT_EQ(installed_keys(pkg.root()), 1);
}
#endif

TEST(InstalledKeys, PackageRootThatDoesNotExistCountsNothing) {
  // A root that does not exist yields 0 rather than an error.
  EXPECT_EQ(installed_keys(fs::path("/this/package/root/does/not/exist")), 0);
}

}  // namespace
