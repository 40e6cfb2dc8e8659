/*
 * Runs a test body as an unprivileged user when the tests run as root, so permission checks
 * actually refuse; otherwise it runs the body in place. As root it checks that the root can be
 * reached, hands the tree to the unprivileged id, forks, and the child gives up root before
 * running the body; the parent maps the child's exit code to a result.
 */
#include "unprivileged.h"

#ifndef _WIN32
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// lchown changes a symlink itself and not what it points to; failures are not checked.
void hand_over(const fs::path& root) {
  ::lchown(root.c_str(), kNobody, kNobody);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ::lchown(it->path().c_str(), kNobody, kNobody);
  }
}

// Every directory above `root` must let others pass, or the user cannot reach it at all.
bool reachable_by_others(const fs::path& root) {
  // Walks up to the file system root, where parent_path returns the same path and the loop breaks.
  for (fs::path dir = root.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    if (dir == dir.parent_path()) break;
  }
  return true;
}

}  // namespace

void run_unprivileged(const fs::path& own_root, const std::function<void()>& body) {
  // Without root no user can be dropped, so the body runs in this process.
  if (::geteuid() != 0) {
    body();
    return;
  }
  if (!reachable_by_others(own_root)) GTEST_SKIP() << "the unprivileged user cannot reach " << own_root;
  hand_over(own_root);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // setgroups and setgid need root, so they must come before setuid gives it up.
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    if (!dropped) ::_exit(2);
    body();
    // _exit: the parent's objects (the package among them) must not be torn down twice.
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part died";
  // Exit code 2 is kept for a failed drop; the body's own path exits with 0 or 1.
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not give up root";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its messages are above)";
}
#endif
