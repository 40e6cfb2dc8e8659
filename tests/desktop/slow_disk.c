/* A disk that answers slowly, never, or with an error, for the real-display tier: preloaded into
 * the Linux launcher, it holds every file-system call on a path that contains
 * $GLIMWICK_SLOW_DISK_MARK for $GLIMWICK_SLOW_DISK_MS milliseconds before letting it through, as
 * a network share or a sleeping external drive does ("never": it never lets it through, as a
 * share whose server went away). With $GLIMWICK_SLOW_DISK_ERRNO set, such a call fails at once
 * with that error number instead, as a failing disk does (5: EIO). Every other path answers at
 * once. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

/* 0 when the call on `path` may go on (after the disk's wait); else the error it fails with. */
static int wait_if_slow(const char* path) {
  const char* mark = getenv("GLIMWICK_SLOW_DISK_MARK");
  const char* ms = getenv("GLIMWICK_SLOW_DISK_MS");
  const char* error = getenv("GLIMWICK_SLOW_DISK_ERRNO");
  if (!path || !mark || !*mark || !strstr(path, mark)) return 0;
  if (error && *error) return atoi(error);
  const int never = ms && strcmp(ms, "never") == 0;
  const long wait_ms = ms && !never ? atol(ms) : 1000;
  do {
    struct timespec pause = {wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
  } while (never);
  return 0;
}

/* Returns `failed` with errno set, as the system fails a call, when `check` gives an error. */
#define FAIL_WITH(check, failed) \
  do {                           \
    const int error_ = (check);  \
    if (error_) {                \
      errno = error_;            \
      return (failed);           \
    }                            \
  } while (0)

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int stat(const char* path, struct stat* buf) {
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(stat)(path, buf);
}
int lstat(const char* path, struct stat* buf) {
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(lstat)(path, buf);
}
int fstatat(int dir, const char* path, struct stat* buf, int flags) {
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(fstatat)(dir, path, buf, flags);
}
int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* buf) {
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(statx)(dir, path, flags, mask, buf);
}
int access(const char* path, int mode) {
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(access)(path, mode);
}
DIR* opendir(const char* path) {
  FAIL_WITH(wait_if_slow(path), NULL);
  return NEXT(opendir)(path);
}
/* The mode an open call carries only when it may create the file. */
#define MODE_OF(flags)                   \
  mode_t mode = 0;                       \
  if ((flags) & (O_CREAT | O_TMPFILE)) { \
    va_list args;                        \
    va_start(args, flags);               \
    mode = va_arg(args, mode_t);         \
    va_end(args);                        \
  }

int open(const char* path, int flags, ...) {
  MODE_OF(flags);
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(open)(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  MODE_OF(flags);
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(open64)(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  MODE_OF(flags);
  FAIL_WITH(wait_if_slow(path), -1);
  return NEXT(openat)(dir, path, flags, mode);
}
