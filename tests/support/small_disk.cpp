/*
 * Gives a test a tmpfs small enough to fill. run_on_small_disk forks; the child takes a mount
 * namespace of its own, makes the existing mounts private, mounts the sized tmpfs at `dir` and
 * runs the body, and the parent turns the child's exit status into a skip, a failure or a pass.
 * fill_disk then uses up the blocks of that file system first and its inodes after.
 */
#include "small_disk.h"

#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The exit code for any failure before the body runs; the body's own path only exits with 0 or 1.
constexpr int kCannotMount = 3;

}  // namespace

void run_on_small_disk(const fs::path& dir, std::size_t bytes, std::size_t inodes, const std::function<void()>& body) {
  std::error_code ec;
  // Created in the parent so the mount point exists; if this fails the mount fails too and the
  // test is skipped.
  fs::create_directories(dir, ec);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes);
    // Private mounts: nothing of this reaches the machine's own namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      ::_exit(kCannotMount);
    }
    body();
    // _exit: the parent's objects must not be torn down twice.
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A child killed by a signal, for example by a crash in the body, fails here without an exit
  // code to read.
  ASSERT_TRUE(WIFEXITED(status)) << "the part on the small disk died";
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the part on the small disk failed (its messages are above)";
}

std::vector<fs::path> fill_disk(const fs::path& dir) {
  std::vector<fs::path> made;
  // Written a block at a time until write returns 0 or fails, which on a full tmpfs is the
  // out-of-space error.
  const std::string block(4096, 'f');
  const fs::path data = dir / "filler.data";
  const int fd = ::open(data.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    made.push_back(data);
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  // Empty files take an inode but no block; O_EXCL also stops the loop at a filler name that
  // already exists.
  for (int i = 0;; ++i) {
    const fs::path empty = dir / ("filler." + std::to_string(i));
    const int e = ::open(empty.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (e < 0) break;
    ::close(e);
    made.push_back(empty);
  }
  // The data file is in the list only if it could be opened.
  return made;
}
#endif
