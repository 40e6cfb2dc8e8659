// Pieces of a large file read where they lie, as a font file is read: its table directory and
// character map first, the whole of it only once it is wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// A regular file opened for reading (a link to one is followed). Directories, FIFOs, devices
// and sockets are recognised from the opened handle itself and never read, and opening one
// never waits. The file stays open while the reader lives.
class FileReader {
 public:
  explicit FileReader(const std::filesystem::path& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Whether a regular file was opened.
  bool is_open() const { return open_; }
  // Its size in bytes when it was opened; 0 when none was.
  std::uint64_t size() const { return size_; }
  // Reads exactly `bytes` bytes at `offset` into `out`; false when the file holds fewer there
  // (it may have been cut short since it was opened) or cannot be read.
  bool read(std::uint64_t offset, void* out, std::size_t bytes) const;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  bool open_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace platform
