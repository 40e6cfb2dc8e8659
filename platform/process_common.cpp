// Child-process policy shared by both platforms; the system calls stay in the platform files.
#include "platform/process_common.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::optional<NativeString> path_with_first_entry(const NativeString& current, const NativeString& dir) {
  if (current.empty()) return dir;
  // Only the whole first entry is compared, and without a separator the whole of current is: on
  // POSIX, dir "/a" with current "/a:/b" gives none, but with "/ab:/c" it gives "/a:/ab:/c".
  if (current.compare(0, current.find(kPathListSeparator), dir) == 0) return std::nullopt;
  NativeString joined = dir;
  joined += kPathListSeparator;
  joined += current;
  return joined;
}

namespace {

NativeString native_of(std::string_view ascii) { return NativeString(ascii.begin(), ascii.end()); }

// The entry's name: what comes before its "=" (a name of Windows' own may begin with one).
NativeString name_of(const NativeString& entry) {
  // Searching from index 1 keeps a leading "=" in the name, so "=C:=C:\x" has the name "=C:"; an
  // entry without "=" is all name.
  const std::size_t equals = entry.find(static_cast<NativeString::value_type>('='), 1);
  return entry.substr(0, equals == NativeString::npos ? entry.size() : equals);
}

NativeString::value_type folded(NativeString::value_type c) {
#ifdef _WIN32
  // Only ASCII letters fold; any other character must match exactly.
  return c >= L'a' && c <= L'z' ? static_cast<NativeString::value_type>(c - L'a' + L'A') : c;
#else
  return c;
#endif
}

bool same_name(const NativeString& a, const NativeString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

// The first entry of the same name is replaced in place, spelled as the caller spells the name; a
// later duplicate stays as it is, and a new name goes at the end.
void set_entry(std::vector<NativeString>& entries, const NativeString& name, const NativeString& value) {
  NativeString entry = name;
  entry += static_cast<NativeString::value_type>('=');
  entry += value;
  for (NativeString& existing : entries) {
    if (same_name(name_of(existing), name)) {
      existing = std::move(entry);
      return;
    }
  }
  entries.push_back(std::move(entry));
}

}  // namespace

std::vector<NativeString> child_environment(std::vector<NativeString> current, const SpawnRequest& request) {
  if (!request.path_first.empty()) {
    const NativeString path_name = native_of("PATH");
    NativeString path;
    for (const NativeString& entry : current) {
      if (same_name(name_of(entry), path_name)) {
        // Skips the name and its "=", whatever case the entry spells the name in.
        path = entry.substr(path_name.size() + 1);
        break;
      }
    }
    const std::optional<NativeString> first = path_with_first_entry(path, request.path_first.native());
    // PATH is set before the request's settings, so a setting named PATH overrides it; with no
    // PATH entry, path stays empty and dir alone becomes PATH.
    if (first) set_entry(current, path_name, *first);
  }
  for (const EnvironmentSetting& setting : request.environment) {
    set_entry(current, native_of(setting.name), setting.value.native());
  }
#ifdef _WIN32
  // Stable, so entries whose names fold alike keep their order.
  std::stable_sort(current.begin(), current.end(), [](const NativeString& a, const NativeString& b) {
    const NativeString na = name_of(a), nb = name_of(b);
    return std::lexicographical_compare(na.begin(), na.end(), nb.begin(), nb.end(),
                                        [](auto x, auto y) { return folded(x) < folded(y); });
  });
#endif
  return current;
}

LogFiles open_log_files(const SpawnRequest& request, const LogFileCalls& calls) {
  LogFiles files;
  if (request.log.empty()) return files;
  std::error_code ec;
  // If the directory cannot be made, the open below fails and the start goes without a log.
  fs::create_directories(request.log.parent_path(), ec);
  files.log = calls.open_log(request.log);
  files.null_input = calls.open_null_input();
  if (files.log != kNoHandle && files.null_input != kNoHandle) {
    calls.write(files.log, request.log_header);
    return files;
  }
  if (files.log != kNoHandle) calls.close(files.log);
  if (files.null_input != kNoHandle) calls.close(files.null_input);
  // Both fields are kNoHandle, so used() is false.
  return LogFiles{};
}

}  // namespace platform
