/*
 * Makes a fresh package root per test under the system's temporary directory and removes it again,
 * with file helpers that take paths relative to it. The constructor finds an unused directory,
 * makes launcher/ and may copy the font in; the destructor makes every entry owner-accessible
 * before removing the tree. Two free helpers build file text with the platform's line end.
 */
#include "temp_package.h"

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Names mix a random_device number with a process-wide counter; create_directory returns false for
// a name already taken, so a clash tries the next name, and after 1,000 failures the constructor
// throws.
fs::path make_unique_dir(std::string_view name_suffix) {
  static unsigned counter = 0;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path dir = base / ("glimwick-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
    // The suffix joins the last name component, e.g. "glimwick-test-123-1" followed by it,
    // converted from UTF-8 through the platform layer.
    dir += platform::path_from_utf8(name_suffix);
    std::error_code ec;
    if (fs::create_directory(dir, ec)) return dir;
  }
  throw std::runtime_error("cannot create a temporary package root");
}

}  // namespace

TempPackage::TempPackage(bool with_font, std::string_view name_suffix) : root_(make_unique_dir(name_suffix)) {
  // The throwing overloads here make a root that cannot be set up fail the test at construction.
  fs::create_directories(root_ / "launcher");
  if (with_font) fs::copy_file(GLIMWICK_FONT_FILE, root_ / "launcher" / "DejaVuSans.ttf");
}

TempPackage::~TempPackage() {
  std::error_code ec;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // nofollow changes a symlink itself and not its target, which may lie outside the root;
    // owner_all lets directories be entered and emptied.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
  }
  // The error_code overload keeps the destructor from throwing when something cannot be removed.
  fs::remove_all(root_, ec);
}

void TempPackage::write(const fs::path& relative, const std::string& bytes) const {
  const fs::path file = root_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempPackage::read(const fs::path& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempPackage::exists(const fs::path& relative) const {
  std::error_code ec;
  // symlink_status counts a dangling symlink as present; on an error it reports not found, giving
  // false.
  return fs::exists(fs::symlink_status(root_ / relative, ec));
}

std::string TempPackage::listing() const {
  // A set sorts the entries, so the listing does not depend on directory order, e.g. "launcher"
  // before "launcher/DejaVuSans.ttf".
  std::set<std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    entries.insert(fs::relative(it->path(), root_).generic_string());
  }
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  return text;
}

std::string lines_of(std::initializer_list<const char*> lines) {
  std::string bytes;
  for (const char* line : lines) {
    bytes += line;
    // The last line gets a line end too: {"a", "b"} gives "a", line end, "b", line end.
    bytes += platform::kLineEnd;
  }
  return bytes;
}

std::string nl(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Only LF is replaced; any CR already before it stays.
    if (c == '\n') {
      out += platform::kLineEnd;
    } else {
      out += c;
    }
  }
  return out;
}
