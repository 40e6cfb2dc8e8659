// POSIX half of FileReader: open without waiting, fstat on the opened descriptor, pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_reader.h"

namespace platform {

FileReader::FileReader(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Regular files ignore it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return;
  open_ = true;
  size_ = static_cast<std::uint64_t>(st.st_size);
}

FileReader::~FileReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool FileReader::read(std::uint64_t offset, void* out, std::size_t bytes) const {
  if (!open_ || offset > size_ || bytes > size_ - offset) return false;
  auto* into = static_cast<char*>(out);
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::pread(static_cast<int>(handle_), into + got, bytes - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the file was cut short since it was opened
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
