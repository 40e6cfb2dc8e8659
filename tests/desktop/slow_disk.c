/* A disk that answers slowly, for the real-display tier: preloaded into the Linux launcher, it
 * holds every file-system call on a path that contains $GLIMWICK_SLOW_DISK_MARK for
 * $GLIMWICK_SLOW_DISK_MS milliseconds before letting it through, as a network share or a
 * sleeping external drive does. Every other path answers at once. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static void wait_if_slow(const char* path) {
  const char* mark = getenv("GLIMWICK_SLOW_DISK_MARK");
  const char* ms = getenv("GLIMWICK_SLOW_DISK_MS");
  if (!path || !mark || !*mark || !strstr(path, mark)) return;
  const long wait_ms = ms ? atol(ms) : 1000;
  struct timespec pause = {wait_ms / 1000, (wait_ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int stat(const char* path, struct stat* buf) {
  wait_if_slow(path);
  return NEXT(stat)(path, buf);
}
int lstat(const char* path, struct stat* buf) {
  wait_if_slow(path);
  return NEXT(lstat)(path, buf);
}
int fstatat(int dir, const char* path, struct stat* buf, int flags) {
  wait_if_slow(path);
  return NEXT(fstatat)(dir, path, buf, flags);
}
int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* buf) {
  wait_if_slow(path);
  return NEXT(statx)(dir, path, flags, mask, buf);
}
int access(const char* path, int mode) {
  wait_if_slow(path);
  return NEXT(access)(path, mode);
}
DIR* opendir(const char* path) {
  wait_if_slow(path);
  return NEXT(opendir)(path);
}
/* The mode an open call carries only when it may create the file. */
#define MODE_OF(flags)                  \
  mode_t mode = 0;                      \
  if ((flags) & (O_CREAT | O_TMPFILE)) { \
    va_list args;                       \
    va_start(args, flags);              \
    mode = va_arg(args, mode_t);        \
    va_end(args);                       \
  }

int open(const char* path, int flags, ...) {
  MODE_OF(flags);
  wait_if_slow(path);
  return NEXT(open)(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  MODE_OF(flags);
  wait_if_slow(path);
  return NEXT(open64)(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  MODE_OF(flags);
  wait_if_slow(path);
  return NEXT(openat)(dir, path, flags, mode);
}
