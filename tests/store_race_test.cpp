// Another program saving the game settings file while the launcher saves it: a writer that
// reacts to the launcher's save (it saves the moment the launcher's temporary file appears)
// and an ordinary one that saves every few hundred milliseconds. Each writer adds a line of
// its own per save, read, changed and renamed into place as programs do; none of its lines may
// be lost to a launcher save (where Windows cannot hold the file, at most one: see below).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "held_rename.h"
#include "settings/ini.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFile = fs::path("out") / "QPRD40917" / "kavri.ini";

// How many of a writer's saves a run may lose in `directory`. Linux exchanges the two names in
// one step and puts back what was not the merge's base: nothing. Windows has no such step: the
// launcher looks at the file again just before its rename, and while another program holds the
// file open (as these writers do while they read) it waits rather than write in place under a
// reader. Where Windows renames with POSIX semantics the launcher holds the file from that look
// to its rename, and these writers' renames are refused meanwhile: nothing. Elsewhere (Wine) a
// save can still land between the look and the rename, so one is allowed.
int most_lost(const fs::path& directory) {
#ifdef _WIN32
  return held_renames_offered(directory) ? 0 : 1;
#else
  (void)directory;
  return 0;
#endif
}

// `temp` over `file`, as the system's programs replace a file: on Windows MoveFileExW, which
// fails while another program holds the file open, so it tries again for a while.
bool replace_file(const fs::path& temp, const fs::path& file) {
  for (int attempt = 0; attempt < 200; ++attempt) {
#ifdef _WIN32
    if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
#else
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (!ec) return true;
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Another program's save: the file as it is now, with one line added, renamed into place.
// Whether the save landed: a save the writer itself could not make is not the launcher's loss.
bool other_save(const fs::path& file, int n) {
  // A read the system refuses for a moment is tried again, as the writer's rename is: a writer
  // that went on with nothing would throw the file away itself.
  std::ifstream in;
  for (int attempt = 0; attempt < 200 && !in.is_open(); ++attempt) {
    in.open(file, std::ios::binary);
    if (!in.is_open()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!in.is_open()) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  in.close();  // held open, it would keep the rename below from replacing the file
  const fs::path temp = fs::path(file) += ".other";
  std::ofstream(temp, std::ios::binary) << bytes.str() << "w_" << n << "=1\n";
  return replace_file(temp, file);
}

// How many of the writer's lines the file lacks. A line ends as the file's lines end (a save
// writes every line with the file's own line end, CR LF on Windows).
int lost_lines(const std::string& bytes, int saves) {
  int lost = 0;
  for (int n = 0; n < saves; ++n) {
    const std::string line = "w_" + std::to_string(n) + "=1";
    lost += bytes.find(line + "\n") == std::string::npos && bytes.find(line + "\r\n") == std::string::npos;
  }
  return lost;
}

// Whether a temporary file of a launcher save stands beside `file`.
bool launcher_saving(const fs::path& file) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    if (entry.path().filename().string().find("kavri.ini.glimwick-") != std::string::npos) return true;
  }
  return false;
}

// Once the launcher's last change is saved: every one of the writer's `saves` landed, and the
// file lost at most most_lost of the writer's lines.
void expect_writer_kept(const char* writer, Ini& ini, const TempPackage& pkg, int saves, int failed) {
  while (!ini.flush()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string bytes = pkg.read(kFile);
  const int lost = lost_lines(bytes, saves);
  std::cout << writer << " writer: " << lost << " of " << saves << " saves lost\n";
  EXPECT_EQ(failed, 0) << "the writer's own saves must land for the count to mean anything";
  EXPECT_LE(lost, most_lost((pkg / kFile).parent_path())) << bytes;
}

TEST(StoreRace, AWriterThatSavesTheMomentTheLauncherSavesLosesNothing) {
  constexpr int kSaves = 21;
  TempPackage pkg(false);
  const fs::path file = pkg / kFile;
  pkg.write(kFile, "a=1\n");
  Ini ini(file);
  ini.load();
  std::atomic<int> round{-1};
  std::atomic<int> reacted{-1};
  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  std::thread writer([&] {
    while (!done) {
      const int r = round;
      if (r > reacted && launcher_saving(file)) {
        failed += !other_save(file, r);
        reacted = r;
      }
    }
  });
  for (int r = 0; r < kSaves; ++r) {
    round = r;
    ini.set("mine", std::to_string(r));
    ini.flush();
    // A writer that did not catch the launcher's file saves a moment late.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (reacted < r) {
      failed += !other_save(file, r);
      reacted = r;
    }
    ini.flush();
  }
  done = true;
  writer.join();
  expect_writer_kept("reacting", ini, pkg, kSaves, failed);
}

TEST(StoreRace, AWriterThatSavesEveryFewHundredMillisecondsLosesNothing) {
  constexpr int kSaves = 15;
  TempPackage pkg(false);
  const fs::path file = pkg / kFile;
  pkg.write(kFile, "a=1\n");
  Ini ini(file);
  ini.load();
  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  std::thread writer([&] {
    for (int n = 0; n < kSaves; ++n) {
      std::this_thread::sleep_for(std::chrono::milliseconds(290 + n * 37 % 130));
      failed += !other_save(file, n);
    }
    done = true;
  });
  // The launcher at its frame pace, a change every frame (a slider dragged).
  std::int64_t now_ns = 0;
  for (int frame = 0; !done; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    now_ns += 16'000'000;
    ini.sync(now_ns);
    ini.set("mine", std::to_string(frame));
  }
  writer.join();
  expect_writer_kept("ordinary", ini, pkg, kSaves, failed);
}

}  // namespace
