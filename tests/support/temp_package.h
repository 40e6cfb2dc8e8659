// A throw-away package root for one test: <tmp>/launcher, and whatever the test writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TempPackage {
 public:
  // `with_font`: copy the fallback font into launcher/ as the real package has it.
  // `name_suffix` (UTF-8) ends the root's own directory name, for roots with unusual names.
  explicit TempPackage(bool with_font = true, std::string_view name_suffix = {});
  ~TempPackage();
  TempPackage(const TempPackage&) = delete;
  TempPackage& operator=(const TempPackage&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return root_ / relative; }

  // Writes `bytes` to root/relative, creating parent directories.
  void write(const std::filesystem::path& relative, const std::string& bytes) const;
  // The file's bytes, or "<missing>" when it cannot be read.
  std::string read(const std::filesystem::path& relative) const;
  bool exists(const std::filesystem::path& relative) const;
  // Every file and directory below the root, as sorted relative paths.
  std::string listing() const;

 private:
  std::filesystem::path root_;
};

// Shorthand for file contents in tests: joins lines, each followed by the platform's line end.
std::string lines_of(std::initializer_list<const char*> lines);
// `text` with every LF turned into the platform's line end, as the stores write it.
std::string nl(const std::string& text);
