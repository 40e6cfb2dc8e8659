// The packaged glimwick.exe's resources, read back as Windows (here Wine) reads them: the
// version Properties > Details lists, the icon at each size Explorer and the task bar ask for,
// and what the manifest declares. Built on Windows only.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "glimwick/build_number.h"
#include "glimwick/version.h"
#include "platform/text.h"

namespace {

// Resource types by number: the headers spell them for the narrow calls unless UNICODE is set.
const wchar_t* const kIconType = MAKEINTRESOURCEW(3);        // RT_ICON
const wchar_t* const kIconGroupType = MAKEINTRESOURCEW(14);  // RT_GROUP_ICON
const wchar_t* const kManifestType = MAKEINTRESOURCEW(24);   // RT_MANIFEST

// Converts the build's UTF-8 path of the launcher to UTF-16 and turns each '/' into '\' for the
// wide Win32 calls. It uses EXPECT rather than ASSERT because an ASSERT cannot be used in a
// function that returns a value, so a failed conversion is recorded and the function still
// returns.
std::wstring launcher_exe() {
  std::wstring wide;
  EXPECT_TRUE(platform::wide_from_utf8_exact(GLIMWICK_LAUNCHER_EXE, wide));
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// The launcher's executable loaded for its resources alone.
struct LauncherResources {
  // Loaded as data and as an image resource, the file's code is never run. `module` stays null
  // when loading fails, and each test asserts against that before reading.
  HMODULE module =
      LoadLibraryExW(launcher_exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~LauncherResources() {
    if (module) FreeLibrary(module);
  }
  // Copies the resource of `type` and `name` into a string, so the bytes outlive the module. Any
  // failed step (not found, not loaded, not locked) gives an empty string, which callers test for.
  std::string bytes(const wchar_t* type, const wchar_t* name) const {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found)) : std::string();
  }
};

// Splits on commas and converts each part with std::stoi, which skips leading spaces: "16, 32,256"
// gives {16, 32, 256}, an empty string gives no numbers, and a part with no digits throws.
std::vector<int> numbers_in(const char* comma_separated) {
  std::vector<int> numbers;
  std::istringstream in(comma_separated);
  for (std::string part; std::getline(in, part, ',');) numbers.push_back(std::stoi(part));
  return numbers;
}

TEST(WindowsResources, TheVersionIsTheLaunchersOne) {
  const std::wstring exe = launcher_exe();
  DWORD ignored = 0;
  // The size comes back zero when the file holds no version resource, and the assertion then
  // reports GetLastError.
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
  ASSERT_EQ(fixed_size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Both the file and the product version pack major.minor into the high DWORD and 0.build into
  // the low one, a word each: version 0.7 with build 123 gives MS 0x00000007 and LS 0x0000007B.
  for (const auto& [name, ms, ls] : {std::tuple{"file", fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                                     std::tuple{"product", fixed->dwProductVersionMS, fixed->dwProductVersionLS}}) {
    EXPECT_EQ(HIWORD(ms), GLIMWICK_VERSION_MAJOR) << name;
    EXPECT_EQ(LOWORD(ms), GLIMWICK_VERSION_MINOR) << name;
    EXPECT_EQ(HIWORD(ls), 0) << name;
    EXPECT_EQ(LOWORD(ls), GLIMWICK_BUILD_NUMBER) << name;
  }
  // A version with a stage ("0.7 Beta") is a pre-release, and says so.
  EXPECT_EQ((fixed->dwFileFlags & VS_FF_PRERELEASE) != 0, GLIMWICK_VERSION_PRERELEASE != 0);
  // VFT_APP marks the file as an application rather than a library.
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const struct {
    const wchar_t* key;
    std::string expected;
  } texts[] = {
      {L"ProductName", "Glimwick"},          {L"FileDescription", "Glimwick"},
      {L"ProductVersion", kVersionText},     {L"FileVersion", GLIMWICK_FILE_VERSION_TEXT},
      {L"OriginalFilename", "glimwick.exe"}, {L"LegalCopyright", GLIMWICK_COPYRIGHT " (MIT licence)"},
  };
  for (const auto& text : texts) {
    // Every string is looked up in the one string table under this block key; a key missing from
    // it fails the ASSERT, which names the key.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + text.key;
    wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        << platform::utf8_from_utf16(reinterpret_cast<const char16_t*>(text.key));
    EXPECT_EQ(platform::utf8_from_utf16(reinterpret_cast<const char16_t*>(value)), text.expected)
        << platform::utf8_from_utf16(reinterpret_cast<const char16_t*>(text.key));
  }
}

#pragma pack(push, 2)
// Packed to two bytes so the struct is 14 bytes, as each entry in the group resource is. Unpacked,
// trailing padding would make it 16, and every entry after the first would be read from the wrong
// offset.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
// Six bytes; `count` says how many 14-byte entries follow it.
struct IconGroupHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

struct Bgra {
  std::uint8_t b, g, r, a;
};

// The icon's pixels at `side` x `side`, top row first, as Windows draws them.
std::vector<Bgra> icon_pixels(HICON icon, int side) {
  // GetIconInfo hands back colour and mask bitmaps that the caller owns, so both are deleted below
  // whether or not GetDIBits succeeds.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = side;
  // A negative height asks for a top-down bitmap, so pixels[0] is the top-left corner. With 32
  // bits and BI_RGB, each pixel arrives as B, G, R, A, the field order of Bgra.
  format.bmiHeader.biHeight = -side;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<Bgra> pixels(static_cast<std::size_t>(side) * side);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, side, pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // GetDIBits returns the number of rows it copied; anything short of `side` empties the result,
  // so the caller's size assertion fails instead of reading part-filled pixels.
  if (rows != side) pixels.clear();
  return pixels;
}

TEST(WindowsResources, TheIconHasEverySizeAndShowsTheSparkAtEach) {
  LauncherResources launcher;
  ASSERT_NE(launcher.module, nullptr) << GetLastError();
  // The first icon group is the one Explorer shows for the file and SDL gives the window class.
  const std::string group = launcher.bytes(kIconGroupType, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  IconGroupHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  ASSERT_EQ(header.type, 1);
  // The group must hold exactly the header and its entries: five entries give 6 + 5 * 14 = 76
  // bytes.
  ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (int i = 0; i < header.count; ++i) {
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    EXPECT_EQ(entry.bit_count, 32) << "entry " << i;
    EXPECT_EQ(entry.width, entry.height) << "entry " << i;
    // A width byte cannot hold 256, so the group stores that size as 0.
    sizes.push_back(entry.width == 0 ? 256 : entry.width);
  }
  EXPECT_EQ(sizes, numbers_in(GLIMWICK_WINDOWS_ICON_SIZES));

  for (const int side : numbers_in(GLIMWICK_WINDOWS_ICON_SIZES)) {
    SCOPED_TRACE(side);
    // Asks the group which icon resource Windows would pick at this size. The const_cast is there
    // because the API takes a non-const pointer.
    const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())), TRUE, side,
                                               side, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::string image = launcher.bytes(kIconType, MAKEINTRESOURCEW(id));
    ASSERT_FALSE(image.empty());
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()), static_cast<DWORD>(image.size()), TRUE,
                                          0x00030000, side, side, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << GetLastError();
    const std::vector<Bgra> pixels = icon_pixels(icon, side);
    DestroyIcon(icon);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(side) * side);
    // For side 16, the samples are the corner at index 0, the centre at row 8 column 8 (index
    // 136), and the tile point at row 12 column 4 (index 196), below and left of the centre.
    const Bgra corner = pixels.front();
    const Bgra centre = pixels[static_cast<std::size_t>(side / 2) * side + side / 2];
    const Bgra tile = pixels[static_cast<std::size_t>(side * 3 / 4) * side + side / 4];
    EXPECT_EQ(corner.a, 0) << "a corner outside the rounded tile";
    EXPECT_EQ(centre.a, 255);
    EXPECT_GE(std::min({centre.r, centre.g, centre.b}), 200) << "the spark's white";
    EXPECT_EQ(tile.a, 255);
    // `tile.g + 40` is computed as int, so a green near 255 cannot wrap round.
    EXPECT_GT(tile.b, tile.g + 40) << "the tile's violet";
  }
}

// The text of the first element `name` (with any namespace attributes) in `xml`; empty when
// there is none.
std::string element_text(const std::string& xml, const std::string& name) {
  // Searching for the name followed by a space or '>' keeps "<dpiAware" from matching
  // "<dpiAwareness". Since npos is the largest size_t, the min picks whichever form was actually
  // found.
  const std::size_t open = xml.find("<" + name + " ");
  const std::size_t open_plain = xml.find("<" + name + ">");
  const std::size_t start_tag = std::min(open, open_plain);
  if (start_tag == std::string::npos) return {};
  // The text runs from just after the start tag's first '>' to the next close tag of the same
  // name; with no close tag after it, the result is empty.
  const std::size_t text = xml.find('>', start_tag) + 1;
  const std::size_t end = xml.find("</" + name + ">", text);
  return end == std::string::npos ? std::string() : xml.substr(text, end - text);
}

// The whole start tag of the first element `name` whose attributes hold `attribute`.
std::string tag_with(const std::string& xml, const std::string& name, const std::string& attribute) {
  // Scans each occurrence of "<name" and returns the first start tag, up to its '>', whose text
  // contains `attribute`. When no tag matches, the result is empty, which the checks below turn
  // into failures.
  for (std::size_t at = xml.find("<" + name); at != std::string::npos; at = xml.find("<" + name, at + 1)) {
    const std::string tag = xml.substr(at, xml.find('>', at) - at + 1);
    if (tag.find(attribute) != std::string::npos) return tag;
  }
  return {};
}

TEST(WindowsResources, TheManifestDeclaresWhatTheLauncherNeeds) {
  LauncherResources launcher;
  ASSERT_NE(launcher.module, nullptr) << GetLastError();
  const std::string manifest = launcher.bytes(kManifestType, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty()) << "no manifest that Windows reads when the program starts";

  const struct {
    const char* element;
    const char* text;
  } settings[] = {
      {"dpiAwareness", "PerMonitorV2"},  // Windows 10 1607 and later
      {"dpiAware", "true/pm"},           // what older systems read instead
      {"longPathAware", "true"},
      {"activeCodePage", "UTF-8"},
  };
  for (const auto& setting : settings) {
    EXPECT_EQ(element_text(manifest, setting.element), setting.text) << setting.element;
  }

  // The Common Controls identity is picked out by its name attribute, so the version and key token
  // are checked on that tag alone.
  const std::string controls = tag_with(manifest, "assemblyIdentity", "name=\"Microsoft.Windows.Common-Controls\"");
  EXPECT_NE(controls.find("version=\"6.0.0.0\""), std::string::npos) << controls;
  EXPECT_NE(controls.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << controls;
  // The one identifier Windows 10 and 11 both answer to.
  EXPECT_FALSE(tag_with(manifest, "supportedOS", "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"").empty());
  // asInvoker runs the launcher at the level of whoever starts it, without asking for elevation.
  EXPECT_FALSE(tag_with(manifest, "requestedExecutionLevel", "level=\"asInvoker\"").empty());
}

}  // namespace
