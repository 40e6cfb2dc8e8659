// Reading pieces of a large file where they lie: exactly the bytes asked for, and nothing from
// what is not a regular file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>

#include "unprivileged.h"
#endif

#include "platform/file_reader.h"
#include "temp_package.h"

namespace fs = std::filesystem;

namespace {

// Allocates a zero-filled buffer of exactly the requested size and returns it whatever happens.
// The read's success goes out through the flag, so a caller checks the flag before trusting the
// contents.
std::string piece(const platform::FileReader& reader, std::uint64_t offset, std::size_t bytes, bool& read) {
  std::string out(bytes, '\0');
  read = reader.read(offset, out.data(), bytes);
  return out;
}

TEST(FileReader, ReadsExactlyThePiecesThatAreThere) {
  TempPackage pkg(false);
  pkg.write("ten", "0123456789");
  const platform::FileReader reader(pkg / "ten");
  ASSERT_TRUE(reader.is_open());
  EXPECT_EQ(reader.size(), 10u);
  // Ranges ending exactly at the size of 10 succeed, even an empty read at offset 10. Reads of
  // 8+3=11 bytes, of zero bytes at 11, or of 0+11 bytes fail. For offset 2^64-3 and 4 bytes, the
  // 64-bit sum wraps to 1, which lies inside the file, yet the read must still be refused.
  const struct {
    std::uint64_t offset;
    std::size_t bytes;
    bool read;
    const char* expected;
  } cases[] = {
      {0, 10, true, "0123456789"}, {3, 4, true, "3456"},    {9, 1, true, "9"},       {10, 0, true, ""},
      {8, 3, false, nullptr},      {11, 0, false, nullptr}, {0, 11, false, nullptr}, {~0ull - 2, 4, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes at " + std::to_string(c.offset));
    bool read = false;
    const std::string got = piece(reader, c.offset, c.bytes, read);
    EXPECT_EQ(read, c.read);
    // The failing cases carry no expected text, because the buffer's contents after a refused read
    // are not checked.
    if (c.expected) EXPECT_EQ(got, c.expected);
  }
}

// An empty regular file still opens. A missing path and a directory do not open, report size 0,
// and refuse even a zero-byte read at offset 0.
TEST(FileReader, OpensRegularFilesOnly) {
  TempPackage pkg(false);
  pkg.write("empty", "");
  fs::create_directories(pkg / "folder");
  EXPECT_TRUE(platform::FileReader(pkg / "empty").is_open());
  for (const char* name : {"missing", "folder"}) {
    const platform::FileReader reader(pkg / name);
    EXPECT_FALSE(reader.is_open()) << name;
    EXPECT_EQ(reader.size(), 0u) << name;
    char byte = 0;
    EXPECT_FALSE(reader.read(0, &byte, 0)) << name;
  }
#ifndef _WIN32
  // A FIFO nobody writes to: opening it must not wait.
  ASSERT_EQ(::mkfifo((pkg / "fifo").c_str(), 0644), 0);
  EXPECT_FALSE(platform::FileReader(pkg / "fifo").is_open());
#endif
}

// The size is taken at opening and stays 4096 after the file shrinks to 100. Bytes 0..100 still
// read, but 50..150 fails because the file now ends at 100.
TEST(FileReader, AFileCutShortAfterOpeningReadsNoFurther) {
  TempPackage pkg(false);
  pkg.write("font", std::string(4096, 'f'));
  const platform::FileReader reader(pkg / "font");
  ASSERT_EQ(reader.size(), 4096u);
  fs::resize_file(pkg / "font", 100);
  bool read = false;
  EXPECT_EQ(piece(reader, 0, 100, read), std::string(100, 'f'));
  EXPECT_TRUE(read);
  piece(reader, 50, 100, read);
  EXPECT_FALSE(read);
}

#ifndef _WIN32
TEST(FileReader, AnUnreadableFileIsNotOpened) {
  TempPackage pkg(false);
  pkg.write("locked.ttf", "font");
  // Mode 0 leaves no permission bits, so only a process that bypasses permission checks could read
  // the file; the check therefore runs inside run_unprivileged.
  ASSERT_EQ(::chmod((pkg / "locked.ttf").c_str(), 0), 0);
  run_unprivileged(pkg.root(), [&] { EXPECT_FALSE(platform::FileReader(pkg / "locked.ttf").is_open()); });
}
#endif

}  // namespace
